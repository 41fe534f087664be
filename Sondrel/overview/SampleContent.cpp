/*
 * Supplies made-up insight content: clutter groups, duplicate groups, overview cards, category
 * sizes and the rows behind each insight kind. The small builders at the top place every sample
 * file under the sample tree's root, and the list functions call them. Those lists are built once,
 * on first use, and handed out by reference, while sampleInsightRows assembles a new list on each
 * call, partly from them. Card totals are written by hand and agree with the sample rows, so a
 * changed size has to be changed in both places.
 */
#include "Sondrel/overview/SampleContent.h"

#include <cmath>

#include <QCoreApplication>

#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Tarnwick/support/samples/SampleTrees.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SampleContent", text); }

// Expects a path without a leading slash, since it adds the separator itself.
std::string underHome(const std::string& relativePath) {
    return std::string(Tarnwick::SampleTrees::rootPath()) + "/" + relativePath;
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Plain literals for one clutter group with a single row. The texts are source strings that
// clutterGroup translates, and a null detail means the row has none.
struct ClutterEntry {
    const char* rule;
    Tarnwick::ClutterLabel label;
    const char* explanation;
    const char* relativePath;
    uint64_t bytes;
    const char* detail;
};

ClutterGroup clutterGroup(const ClutterEntry& entry) {
    // Any label other than safeToRebuild is tagged reviewFirst.
    const ItemTag tag = entry.label == Tarnwick::ClutterLabel::safeToRebuild ? ItemTag::safeToRebuild
                                                                              : ItemTag::reviewFirst;
    std::optional<QString> detail;
    // The null check comes first because tr needs a real string; a null detail leaves the optional
    // empty.
    if (entry.detail != nullptr) detail = tr(entry.detail);
    return {tr(entry.rule), entry.label, tr(entry.explanation),
            {sampleRow(entry.relativePath, entry.bytes, entry.bytes, {tag}, detail)}};
}

// One row of the table below, filed under the insight kind that shows it.
struct FixedRow {
    InsightKind kind;
    const char* relativePath;
    uint64_t bytes;
    const char* detail;
};

// One table serves four insight kinds, and rows come out in the order written, so the entries of a
// kind stand largest first. A file may appear under several kinds with different details: the
// Windows image is listed as last opened under bigForgotten and as modified under largestFiles.
// Its size has to be the same in both, and the Docker image must also match its clutter entry.
constexpr FixedRow fixedRows[] = {
    {InsightKind::bigForgotten, "Downloads/Win11_24H2.iso", 6'200'000'000, "Last opened Mar 2024"},
    {InsightKind::bigForgotten, "Movies/screen-recording.mov", 4'200'000'000, "Last opened Jan 2024"},
    {InsightKind::bigForgotten, "Documents/old-backup.zip", 800'000'000, "Modified Nov 2023 (never opened)"},
    {InsightKind::largestFiles, "Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", 14'200'000'000,
     "Modified Nov 2026"},
    {InsightKind::largestFiles, "Downloads/Win11_24H2.iso", 6'200'000'000, "Modified Mar 2024"},
    {InsightKind::largestFiles, "Movies/screen-recording.mov", 4'200'000'000, "Modified Jan 2024"},
    {InsightKind::oldInstallers, "Downloads/macOS-Sonoma.pkg", 3'000'000'000, "412 days old"},
    {InsightKind::oldInstallers, "Downloads/Office_Installer.pkg", 1'600'000'000, "203 days old"},
    {InsightKind::oldInstallers, "Downloads/Installers/Docker.dmg", 600'000'000, "96 days old"},
    {InsightKind::emptyFolders, "Projects/old-prototype/assets", 0, nullptr},
    {InsightKind::emptyFolders, "Documents/Clients/Northwind/Drafts", 0, nullptr},
    {InsightKind::emptyFolders, "Downloads/Unpacked", 0, nullptr},
};

} // namespace

// Takes decimal gigabytes and rounds to whole megabytes, which removes the binary error of
// fractions such as 6.1: 6.1 * 1000 rounds to 6100 and gives 6,100,000,000 bytes. The argument
// must not be negative, as the cast to unsigned would wrap.
uint64_t sampleGigabytes(double gigabytes) {
    // std::llround rounds halves away from zero.
    return static_cast<uint64_t>(std::llround(gigabytes * 1000.0)) * 1'000'000ULL;
}

// Takes a path relative to the sample root; the row's name is cut from its last component. Logical
// and allocated sizes are separate so that a file kept only in the cloud can have a length yet
// occupy nothing.
InsightRow sampleRow(const std::string& relativePath, uint64_t logical, uint64_t allocated, std::vector<ItemTag> tags,
                     std::optional<QString> detail) {
    const std::string path = underHome(relativePath);
    return {lastComponent(path), path, 1, {logical, allocated}, std::move(tags), std::move(detail)};
}

// Builds one verified group with a copy of the same name in each folder. All copies share one size
// and one set of tags. The name also serves as the id, so two groups in a list need different
// names.
DuplicateGroupRow sampleDuplicateGroup(const std::string& name, double gigabytesPerCopy,
                                       const std::vector<std::string>& folders, bool sharesStorage) {
    const uint64_t size = sampleGigabytes(gigabytesPerCopy);
    std::vector<ItemTag> tags{ItemTag::duplicate};
    if (sharesStorage) tags.push_back(ItemTag::mayShareStorage);
    DuplicateGroupRow group;
    group.id = name;
    group.name = name;
    group.sizePerCopy = size;
    for (const std::string& folder : folders) group.copies.push_back(sampleRow(folder + "/" + name, size, size, tags));
    // One copy is kept: three folders at 0.7 GB free 2 * 700,000,000 = 1.4 GB. Without the check
    // for no folders, size() - 1 would wrap to a huge number. Shared storage does not lower the
    // figure; it is only flagged.
    group.estimatedFreed = folders.empty() ? 0 : (folders.size() - 1) * size;
    group.hasSharedStorage = sharesStorage;
    group.isVerified = true;
    return group;
}

const std::vector<ClutterGroup>& sampleClutterGroups() {
    using Tarnwick::ClutterLabel;
    // Built on the first call and kept for the life of the program, so returned references stay
    // valid. The texts are translated at that moment, and a translator installed later does not
    // change them.
    static const std::vector<ClutterGroup> groups = [] {
        const ClutterEntry entries[] = {
            {"Xcode DerivedData", ClutterLabel::safeToRebuild,
             "Build products and indexes. Xcode rebuilds them the next time you build.",
             "Library/Developer/Xcode/DerivedData", 9'100'000'000, nullptr},
            {"Simulator caches", ClutterLabel::safeToRebuild, "Temporary simulator data. It is recreated when needed.",
             "Library/Developer/CoreSimulator/Caches", 6'800'000'000, nullptr},
            {"node_modules", ClutterLabel::safeToRebuild,
             "Installed JavaScript packages. Reinstall them with your package manager.",
             "Projects/webapp/node_modules", 4'300'000'000, "41 folders"},
            {"Package manager caches", ClutterLabel::safeToRebuild,
             "Downloaded packages kept for reuse. They are fetched again when needed.", "Library/Caches/Homebrew",
             2'200'000'000, nullptr},
            {"Device support files", ClutterLabel::reviewFirst,
             "Debug symbols for iOS versions. Keep the versions you still debug on.",
             "Library/Developer/Xcode/iOS DeviceSupport", 18'200'000'000, nullptr},
            {"Docker disk image", ClutterLabel::reviewFirst,
             "Holds your Docker images and volumes. Removing it removes them.",
             "Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", 14'200'000'000, nullptr},
            {"Xcode Archives", ClutterLabel::reviewFirst,
             "Past app builds. They are needed to read crash reports from those versions.",
             "Library/Developer/Xcode/Archives", 6'400'000'000, nullptr},
        };
        std::vector<ClutterGroup> made;
        for (const ClutterEntry& entry : entries) made.push_back(clutterGroup(entry));
        return made;
    }();
    return groups;
}

// The first three groups free 6.1, 2.3 and 2 * 0.7 GB, together the 9.8 GB of the duplicates card.
// The fourth shares storage and is not part of that total, so changing its size leaves the card
// correct.
const std::vector<DuplicateGroupRow>& sampleDuplicateGroups() {
    static const std::vector<DuplicateGroupRow> groups{
        sampleDuplicateGroup("Trip 2025 export.mov", 6.1, {"Movies/Exports", "Downloads"}, false),
        sampleDuplicateGroup("Wedding album.zip", 2.3, {"Pictures/Archive", "Downloads"}, false),
        sampleDuplicateGroup("Docker.dmg", 0.7, {"Documents/Software", "Downloads", "Desktop"}, false),
        sampleDuplicateGroup("Sample library.aif", 1.2, {"Music/Samples", "Projects/game/audio"}, true),
    };
    return groups;
}

const std::vector<DuplicateGroupRow>& samplePossibleDuplicates() {
    // Put together by hand because sampleDuplicateGroup gives each copy the same allocated size
    // and marks the group verified. Here the cloud copy has a length of 200 MB but nothing
    // allocated.
    static const std::vector<DuplicateGroupRow> groups = [] {
        DuplicateGroupRow group;
        // The prefix keeps this id apart from a verified group of the same name, whose id would be
        // the bare name.
        group.id = "possible:Annual report.pdf";
        group.name = "Annual report.pdf";
        group.sizePerCopy = 200'000'000;
        group.copies = {
            sampleRow("Documents/Annual report.pdf", 200'000'000, 200'000'000, {ItemTag::duplicate}),
            sampleRow("Library/Mobile Documents/com~apple~CloudDocs/Archive/Annual report.pdf", 200'000'000, 0,
                      {ItemTag::duplicate, ItemTag::cloudOnly}),
        };
        return std::vector<DuplicateGroupRow>{group};
    }();
    return groups;
}

const std::vector<InsightCardModel>& sampleOverviewCards() {
    // Subtitles stay untranslated with their source text; the card translates them when drawn.
    static const std::vector<InsightCardModel> cards{
        {InsightKind::developerClutter,
         22'400'000'000,
         {QStringLiteral("Xcode builds, old simulators, package caches"), {}},
         {tr("DerivedData 9.1 GB"), tr("Simulators 6.8 GB"), tr("node_modules ×41")},
         Tarnwick::ClutterLabel::safeToRebuild,
         std::nullopt,
         std::nullopt},
        {InsightKind::duplicates,
         9'800'000'000,
         {QStringLiteral("312 groups of identical files"), {}},
         {tr("Videos 6.1 GB"), tr("Photos 2.3 GB"), tr("Installers 1.4 GB")},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {InsightKind::bigForgotten,
         11'200'000'000,
         {QStringLiteral("Over 500 MB, not opened in a year"), {}},
         {QStringLiteral("screen-recording.mov"), QStringLiteral("Win11.iso"), QStringLiteral("+14")},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {InsightKind::oldInstallers,
         5'200'000'000,
         {QStringLiteral("23 .dmg / .pkg in Downloads"), {}},
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    return cards;
}

// Decimal gigabytes, turned into bytes by sampleGigabytes. The order is not by size, and
// sampleInsightRows keeps it as written.
const std::vector<std::pair<Tarnwick::ItemCategory, double>>& sampleCategoryGigabytes() {
    using Tarnwick::ItemCategory;
    static const std::vector<std::pair<ItemCategory, double>> sizes{
        {ItemCategory::developer, 115.1}, {ItemCategory::apps, 48.7},      {ItemCategory::videoAudio, 81.4},
        {ItemCategory::photosImages, 54.0}, {ItemCategory::documents, 40.1}, {ItemCategory::installersArchives, 32.0},
        {ItemCategory::other, 33.8},
    };
    return sizes;
}

// Gives the rows for one kind as a fresh copy that the caller may change without touching the
// shared lists.
std::vector<InsightRow> sampleInsightRows(InsightKind kind) {
    std::vector<InsightRow> rows;
    switch (kind) {
    case InsightKind::developerClutter:
        // Takes the groups of both labels, so these rows add up to more than the card, which
        // counts only what is safeToRebuild.
        for (const ClutterGroup& group : sampleClutterGroups()) rows.insert(rows.end(), group.rows.begin(), group.rows.end());
        return rows;
    case InsightKind::duplicates:
        // Flattens the groups to one row per copy, nine in all; the possible duplicates are not
        // among them.
        for (const DuplicateGroupRow& group : sampleDuplicateGroups())
            rows.insert(rows.end(), group.copies.begin(), group.copies.end());
        return rows;
    case InsightKind::byType:
        for (const auto& [category, gigabytes] : sampleCategoryGigabytes()) {
            const std::string name = displayName(category).toStdString();
            const uint64_t bytes = sampleGigabytes(gigabytes);
            // A category is no single file, so the path stays empty and the display name stands in
            // for the file name.
            rows.push_back({name, {}, 1, {bytes, bytes}, {}, std::nullopt});
        }
        return rows;
    case InsightKind::bigForgotten:
    case InsightKind::largestFiles:
    case InsightKind::oldInstallers:
    case InsightKind::emptyFolders:
        for (const FixedRow& row : fixedRows) {
            if (row.kind != kind) continue;
            std::optional<QString> detail;
            if (row.detail != nullptr) detail = tr(row.detail);
            rows.push_back(sampleRow(row.relativePath, row.bytes, row.bytes, {}, detail));
        }
        return rows;
    }
    // Reached only for a value that no case names, and then the list is empty.
    return rows;
}

} // namespace Sondrel
