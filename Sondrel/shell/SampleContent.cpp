/*
 * Supplies fixed sample data for the insight lists, the duplicate groups and the overview cards.
 * Small builders turn a path below the sample root, a size and a few labels into the model's rows
 * and groups, and the public functions call them with literal values. Groups and cards are built
 * on the first call and then returned by reference to the same storage. sampleInsightRows() makes
 * a new list on each call and copies its clutter and duplicate rows from those groups, so the flat
 * and the grouped data agree.
 */
#include "Sondrel/shell/SampleContent.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include <QCoreApplication>

#include "Sondrel/model/ItemCategoryDisplay.h"
#include "Tarnwick/support/SampleTrees.h"

namespace Sondrel::SampleContent {

namespace {

using Tarnwick::ClutterLabel;

// `relative` must not begin with a slash, since one is put between it and the root.
std::string underHome(std::string_view relative) {
    return std::string(Tarnwick::SampleTrees::rootPath()) + "/" + std::string(relative);
}

// Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole string comes
// back.
std::string lastComponent(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The full path fills the first and third fields and its last component the second. Without
// `allocated` both sizes equal `bytes`; an explicit 0 is kept, because value_or() replaces only a
// missing value.
InsightRow row(std::string_view relative, uint64_t bytes, std::vector<ItemTag> tags = {},
               std::optional<QString> detail = std::nullopt, std::optional<uint64_t> allocated = std::nullopt) {
    const std::string path = underHome(relative);
    return InsightRow{path, lastComponent(path), path, 1, {bytes, allocated.value_or(bytes)}, std::move(tags), std::move(detail)};
}

ClutterGroup clutterGroup(const char* rule, ClutterLabel label, const char* explanation, std::string_view relative,
                          uint64_t bytes, std::optional<QString> detail = std::nullopt) {
    // Derived from the label, so the row's tag can't disagree with its group: any label but
    // safeToRebuild gives reviewFirst.
    const ItemTag tag = label == ClutterLabel::safeToRebuild ? ItemTag::safeToRebuild : ItemTag::reviewFirst;
    return ClutterGroup{QString::fromUtf8(rule), label, QString::fromUtf8(explanation),
                        {row(relative, bytes, {tag}, std::move(detail))}};
}

// Makes one copy of `name` per folder, all with the same size and tags. `folders` must hold at
// least one entry, or the subtraction for `freed` would wrap around.
DuplicateGroupRow duplicateGroup(const char* name, double gigabytes, std::vector<std::string_view> folders,
                                 bool sharesStorage) {
    const uint64_t size = sampleBytes(gigabytes);
    std::vector<ItemTag> tags{ItemTag::duplicate};
    if (sharesStorage) tags.push_back(ItemTag::mayShareStorage);
    std::vector<InsightRow> copies;
    for (std::string_view folder : folders) copies.push_back(row(std::string(folder) + "/" + name, size, tags));
    // One copy stays, the others count as freed: three folders at 0.7 GB give 2 * 700,000,000 =
    // 1,400,000,000 bytes.
    const uint64_t freed = (copies.size() - 1) * size;
    return DuplicateGroupRow{name, name, size, std::move(copies), freed, sharesStorage, true, std::nullopt};
}

// The subtitle is kept as source text: QT_TRANSLATE_NOOP at the callers only marks it for the
// translation tools and translates nothing.
InsightCardModel card(InsightKind kind, uint64_t total, const char* subtitle, QStringList chips,
                      std::optional<ClutterLabel> badge) {
    return InsightCardModel{kind, total, {QString::fromUtf8(subtitle), {}}, std::move(chips), badge, std::nullopt, std::nullopt};
}

// The sizes of the "By file type" list; the system category has none.
std::optional<double> categoryGigabytes(Tarnwick::ItemCategory category) {
    using Tarnwick::ItemCategory;
    // The cases run from the largest size to the smallest, but the order of the list comes from
    // allItemCategories in byTypeRows().
    switch (category) {
    case ItemCategory::developer: return 115.1;
    case ItemCategory::videoAudio: return 81.4;
    case ItemCategory::photosImages: return 54.0;
    case ItemCategory::apps: return 48.7;
    case ItemCategory::documents: return 40.1;
    case ItemCategory::other: return 33.8;
    case ItemCategory::installersArchives: return 32.0;
    case ItemCategory::system: return std::nullopt;
    }
    return std::nullopt;
}

std::vector<InsightRow> byTypeRows() {
    std::vector<InsightRow> rows;
    for (Tarnwick::ItemCategory category : Tarnwick::allItemCategories) {
        const auto gigabytes = categoryGigabytes(category);
        // A category without a size gets no row at all, not a row of zero bytes.
        if (!gigabytes) continue;
        const std::string name = displayName(category).toStdString();
        const uint64_t bytes = sampleBytes(*gigabytes);
        // The row stands for a category and not for a file, so the field that row() fills with a
        // path stays empty and the name fills the first two.
        rows.push_back(InsightRow{name, name, {}, 1, {bytes, bytes}, {}, std::nullopt});
    }
    return rows;
}

// Looks the text up when called; one without a translation comes back unchanged.
QString text(const char* source) { return QCoreApplication::translate("SampleContent", source); }

} // namespace

// Rounds to whole megabytes before scaling, so the inexact double 6.1 still gives 6100 * 1,000,000
// = 6,100,000,000 exactly. Anything finer than three decimals is lost, and the argument must not
// be negative.
uint64_t sampleBytes(double gigabytes) { return static_cast<uint64_t>(std::llround(gigabytes * 1000)) * 1'000'000; }

const std::vector<ClutterGroup>& sampleClutterGroups() {
    // The safeToRebuild groups add up to 9.1 + 6.8 + 4.3 + 2.2 = 22.4 GB, the total on the
    // developer clutter card; a size changed here has to change there too.
    static const std::vector<ClutterGroup> groups{
        clutterGroup("Xcode DerivedData", ClutterLabel::safeToRebuild,
                     "Build products and indexes. Xcode rebuilds them the next time you build.",
                     "Library/Developer/Xcode/DerivedData", 9'100'000'000),
        clutterGroup("Simulator caches", ClutterLabel::safeToRebuild, "Temporary simulator data. It is recreated when needed.",
                     "Library/Developer/CoreSimulator/Caches", 6'800'000'000),
        clutterGroup("node_modules", ClutterLabel::safeToRebuild,
                     "Installed JavaScript packages. Reinstall them with your package manager.",
                     "Projects/webapp/node_modules", 4'300'000'000, QStringLiteral("41 folders")),
        clutterGroup("Package manager caches", ClutterLabel::safeToRebuild,
                     "Downloaded packages kept for reuse. They are fetched again when needed.", "Library/Caches/Homebrew",
                     2'200'000'000),
        clutterGroup("Device support files", ClutterLabel::reviewFirst,
                     "Debug symbols for iOS versions. Keep the versions you still debug on.",
                     "Library/Developer/Xcode/iOS DeviceSupport", 18'200'000'000),
        clutterGroup("Docker disk image", ClutterLabel::reviewFirst,
                     "Holds your Docker images and volumes. Removing it removes them.",
                     "Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", 14'200'000'000),
        clutterGroup("Xcode Archives", ClutterLabel::reviewFirst,
                     "Past app builds. They are needed to read crash reports from those versions.",
                     "Library/Developer/Xcode/Archives", 6'400'000'000),
    };
    return groups;
}

const std::vector<DuplicateGroupRow>& sampleDuplicateGroups() {
    // Without the last group, which is marked as sharing storage, these free 6.1 + 2.3 + 2 * 0.7 =
    // 9.8 GB, the total on the duplicates card.
    static const std::vector<DuplicateGroupRow> groups{
        duplicateGroup("Trip 2025 export.mov", 6.1, {"Movies/Exports", "Downloads"}, false),
        duplicateGroup("Wedding album.zip", 2.3, {"Pictures/Archive", "Downloads"}, false),
        duplicateGroup("Docker.dmg", 0.7, {"Documents/Software", "Downloads", "Desktop"}, false),
        duplicateGroup("Sample library.aif", 1.2, {"Music/Samples", "Projects/game/audio"}, true),
    };
    return groups;
}

const std::vector<DuplicateGroupRow>& samplePossibleDuplicates() {
    // Written out by hand because duplicateGroup() gives all copies the same tags and sizes. Here
    // the second copy is cloudOnly with 0 bytes allocated, nothing counts as freed, and the last
    // flag is false where duplicateGroup() sets true.
    static const std::vector<DuplicateGroupRow> groups{DuplicateGroupRow{
        "possible:Annual report.pdf",
        "Annual report.pdf",
        200'000'000,
        {row("Documents/Annual report.pdf", 200'000'000, {ItemTag::duplicate}),
         row("Library/Mobile Documents/com~apple~CloudDocs/Archive/Annual report.pdf", 200'000'000,
             {ItemTag::duplicate, ItemTag::cloudOnly}, std::nullopt, 0)},
        0,
        false,
        false,
        std::nullopt,
    }};
    return groups;
}

const std::vector<InsightCardModel>& sampleOverviewCards() {
    // The totals are literals and not computed, so they must be kept equal to the sample lists by
    // hand. The counts in the texts, such as 312 groups or 23 installers, describe more items than
    // the lists hold.
    static const std::vector<InsightCardModel> cards{
        card(InsightKind::developerClutter, 22'400'000'000, QT_TRANSLATE_NOOP("InsightCardModel", "Xcode builds, old simulators, package caches"),
             {QStringLiteral("DerivedData 9.1 GB"), QStringLiteral("Simulators 6.8 GB"), QStringLiteral("node_modules \u00d741")},
             ClutterLabel::safeToRebuild),
        card(InsightKind::duplicates, 9'800'000'000, QT_TRANSLATE_NOOP("InsightCardModel", "312 groups of identical files"),
             {QStringLiteral("Videos 6.1 GB"), QStringLiteral("Photos 2.3 GB"), QStringLiteral("Installers 1.4 GB")}, std::nullopt),
        card(InsightKind::bigForgotten, 11'200'000'000, QT_TRANSLATE_NOOP("InsightCardModel", "Over 500 MB, not opened in a year"),
             {QStringLiteral("screen-recording.mov"), QStringLiteral("Win11.iso"), QStringLiteral("+14")}, std::nullopt),
        card(InsightKind::oldInstallers, 5'200'000'000, QT_TRANSLATE_NOOP("InsightCardModel", "23 .dmg / .pkg in Downloads"), {},
             std::nullopt),
    };
    return cards;
}

std::vector<InsightRow> sampleInsightRows(InsightKind kind) {
    std::vector<InsightRow> rows;
    switch (kind) {
    case InsightKind::developerClutter:
        // Copies the rows in group order; the groups themselves stay untouched.
        for (const ClutterGroup& group : sampleClutterGroups()) rows.insert(rows.end(), group.rows.begin(), group.rows.end());
        return rows;
    case InsightKind::duplicates:
        for (const DuplicateGroupRow& group : sampleDuplicateGroups())
            rows.insert(rows.end(), group.copies.begin(), group.copies.end());
        return rows;
    case InsightKind::bigForgotten:
        // Largest first: 6.2 + 4.2 + 0.8 = 11.2 GB, the total on the matching card. The last row
        // shows a modified date because it was never opened.
        return {row("Downloads/Win11_24H2.iso", 6'200'000'000, {}, text("Last opened Mar 2024")),
                row("Movies/screen-recording.mov", 4'200'000'000, {}, text("Last opened Jan 2024")),
                row("Documents/old-backup.zip", 800'000'000, {}, text("Modified Nov 2023 (never opened)"))};
    case InsightKind::largestFiles:
        // Shares two files with the list above under the same paths and sizes, but the detail
        // gives the modified date and not the last opening.
        return {row("Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", 14'200'000'000, {}, text("Modified Nov 2026")),
                row("Downloads/Win11_24H2.iso", 6'200'000'000, {}, text("Modified Mar 2024")),
                row("Movies/screen-recording.mov", 4'200'000'000, {}, text("Modified Jan 2024"))};
    case InsightKind::oldInstallers:
        // 3.0 + 1.6 + 0.6 = 5.2 GB, again the total on the card.
        return {row("Downloads/macOS-Sonoma.pkg", 3'000'000'000, {}, text("412 days old")),
                row("Downloads/Office_Installer.pkg", 1'600'000'000, {}, text("203 days old")),
                row("Downloads/Installers/Docker.dmg", 600'000'000, {}, text("96 days old"))};
    case InsightKind::byType: return byTypeRows();
    case InsightKind::emptyFolders:
        // Zero bytes and no detail: these rows carry only their paths and names.
        return {row("Projects/old-prototype/assets", 0), row("Documents/Clients/Northwind/Drafts", 0), row("Downloads/Unpacked", 0)};
    }
    // Reached only by a value outside the listed kinds, which gets an empty list.
    return rows;
}

} // namespace Sondrel::SampleContent
