/*
 * Expands a nested table of names and sizes into a scan tree that comes out the same on every run.
 * Each level of the table becomes one listing, which is handed to the tree builder before the
 * folders in it are filled in turn. Inode numbers come from a counter and dates from a generator
 * with a fixed seed, both advanced as entries are made, so the order of the table's rows is part
 * of the result. Sizes are split with whole-number arithmetic that loses no bytes. The volumes and
 * cloud locations are separate constant lists.
 */
#include "Tarnwick/support/samples/SampleTrees.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

namespace Tarnwick::SampleTrees {

namespace {

// Seconds since the Unix epoch. This is also the root folder's modification time and the latest
// time that nextModified can give.
constexpr int64_t sampleDateSeconds = 1'793'000'000;
constexpr int32_t sampleDevice = 1;
// Ages in whole days, picked by a draw modulo the number of values here. 0 stands twice, so it
// comes up about twice as often as any other age. Adding or removing a value changes the modulus
// and with it the dates all over the tree.
constexpr int64_t ageDays[] = {0, 0, 1, 2, 4, 7, 21, 60, 150, 365, 730};

using enum ItemCategory;

// One row of the sample table and what it expands to.
struct SampleItem {
    // A folder brings its own children; filled, package and cloud become a folder of three
    // generated files, and many becomes count such folders. file and bytes are single files, sized
    // in gigabytes or in exact bytes. sizedFile and cloudFile do not occur in the table:
    // threeFiles makes them, with byteCount already worked out.
    enum class Kind : uint8_t { folder, filled, file, bytes, many, package, cloud, sizedFile, cloudFile };

    Kind kind = Kind::folder;
    std::string name;
    std::vector<SampleItem> children;
    // Read by the kinds sized in decimal gigabytes, and kept to one decimal place:
    // bytesOfGigabytes rounds the rest away.
    double gigabytes = 0;
    uint64_t byteCount = 0;
    ItemCategory category = other;
    // Bytes taken off a filled row, so that an exact file beside it can bring the sum back to a
    // round figure: src holds 0.4 GB less 1,024 bytes, and package.json holds those 1,024.
    uint64_t minus = 0;
    int64_t count = 0;
};

// This helper and the ones after it fill SampleItem by position, so its fields cannot be reordered
// without changing them too. Fields left off at the end keep their defaults.
SampleItem folder(std::string name, std::vector<SampleItem> children) {
    return {SampleItem::Kind::folder, std::move(name), std::move(children)};
}
SampleItem filled(std::string name, double gigabytes, ItemCategory category, uint64_t minus = 0) {
    return {SampleItem::Kind::filled, std::move(name), {}, gigabytes, 0, category, minus};
}
SampleItem file(std::string name, double gigabytes, ItemCategory category) {
    return {SampleItem::Kind::file, std::move(name), {}, gigabytes, 0, category};
}
SampleItem bytes(std::string name, uint64_t byteCount, ItemCategory category) {
    return {SampleItem::Kind::bytes, std::move(name), {}, 0, byteCount, category};
}
SampleItem many(std::string name, int64_t count, double gigabytes, ItemCategory category) {
    return {SampleItem::Kind::many, std::move(name), {}, gigabytes, 0, category, 0, count};
}
SampleItem package(std::string name, double gigabytes, ItemCategory category) {
    return {SampleItem::Kind::package, std::move(name), {}, gigabytes, 0, category};
}
SampleItem cloud(std::string name, double gigabytes, ItemCategory category) {
    return {SampleItem::Kind::cloud, std::move(name), {}, gigabytes, 0, category};
}
// Carries an exact byte count, so the shares of a split total are not rounded again to tenths of a
// gigabyte.
SampleItem generated(SampleItem::Kind kind, std::string name, uint64_t byteCount, ItemCategory category) {
    return {kind, std::move(name), {}, 0, byteCount, category};
}

// Each entry takes the next inode number and the next two draws, so adding, removing or moving a
// row changes the inodes and dates of the entries made after it. Names should differ within one
// folder, since packages are recognised there by name.
std::vector<SampleItem> sampleTable() {
    return {
        folder("Library",
               {
                   folder("Developer",
                          {
                              folder("CoreSimulator",
                                     {
                                         folder("Devices",
                                                {
                                                    filled("iPhone 16 Pro · iOS 18.2", 12.1, developer),
                                                    filled("iPhone SE · iOS 17.5", 8.3, developer),
                                                    filled("iPad Air · iOS 18.0", 7.0, developer),
                                                }),
                                         filled("Caches", 4.2, developer),
                                     }),
                              folder("Xcode",
                                     {
                                         folder("iOS DeviceSupport",
                                                {
                                                    filled("17.5 (21F79)", 6.1, developer),
                                                    filled("18.0 (22A3354)", 6.0, developer),
                                                    filled("18.2 (22C152)", 6.1, developer),
                                                }),
                                         filled("DerivedData", 9.1, developer),
                                         filled("Archives", 6.4, developer),
                                         filled("UserData", 0.6, developer),
                                     }),
                              filled("Toolchains", 3.9, developer),
                              filled("Other", 4.2, developer),
                          }),
                   folder("Containers",
                          {
                              folder("com.docker.docker",
                                     {
                                         folder("Data",
                                                {
                                                    folder("vms",
                                                           {folder("0", {folder("data", {file("Docker.raw", 14.2,
                                                                                              apps)})})}),
                                                }),
                                         filled("log", 0.4, apps),
                                     }),
                              filled("com.apple.mail", 9.2, apps),
                              filled("com.apple.Safari", 2.1, apps),
                              many("com.example.app", 88, 5.1, apps),
                          }),
                   folder("Application Support",
                          {
                              filled("Spotify", 7.4, videoAudio),
                              filled("Google", 6.3, apps),
                              filled("Slack", 3.8, apps),
                              filled("Code", 2.9, developer),
                              many("Support", 140, 7.6, apps),
                          }),
                   folder("Caches",
                          {
                              filled("com.spotify.client", 4.1, other),
                              filled("Homebrew", 3.6, developer),
                              filled("Yarn", 3.4, developer),
                              filled("pip", 2.2, developer),
                              many("com.example.cache", 310, 5.7, other),
                          }),
                   folder("Mobile Documents",
                          {
                              folder("com~apple~CloudDocs",
                                     {
                                         cloud("Archive", 9.0, documents),
                                         cloud("Projects 2023", 4.9, documents),
                                         filled("Current", 2.1, documents),
                                     }),
                          }),
               }),
        folder("Movies",
               {
                   folder("Final Cut Projects",
                          {
                              package("Trip 2025.fcpbundle", 22.0, videoAudio),
                              package("Client promo.fcpbundle", 16.0, videoAudio),
                          }),
                   folder("Screen Recordings",
                          {
                              file("demo-march.mov", 4.8, videoAudio),
                              file("onboarding-v2.mov", 3.9, videoAudio),
                              file("webinar.mov", 6.7, videoAudio),
                              many("Recording", 61, 8.6, videoAudio),
                          }),
               }),
        folder("Pictures",
               {
                   package("Photos Library.photoslibrary", 51.0, photosImages),
                   filled("Screenshots", 3.0, photosImages),
               }),
        folder("Downloads",
               {
                   file("Xcode_16.2.xip", 7.9, installersArchives),
                   file("Win11_24H2.iso", 6.2, installersArchives),
                   folder("Installers",
                          {
                              file("Docker.dmg", 0.6, installersArchives),
                              many("Installer", 21, 3.3, installersArchives),
                          }),
                   filled("Archives", 14.0, installersArchives),
                   filled("Misc", 9.0, other),
               }),
        folder("Documents",
               {
                   folder("Clients",
                          {
                              filled("Acme", 8.4, documents),
                              filled("Northwind", 7.1, documents),
                              many("Client", 12, 5.5, documents),
                          }),
                   filled("Personal", 17.0, documents),
               }),
        folder("Projects",
               {
                   folder("webapp",
                          {
                              filled("node_modules", 8.1, developer),
                              filled("src", 0.4, developer, 1'024),
                              bytes("package.json", 1'024, developer),
                              filled(".next", 3.9, developer),
                          }),
                   filled("ios-app", 9.8, developer),
                   filled("scripts", 6.8, developer),
               }),
        filled("Music", 12.0, videoAudio),
        filled("Desktop", 8.0, other),
        filled(".Trash", 7.0, other),
    };
}

// Decimal GB: tenths rounded half away from zero, then whole hundreds of millions of bytes.
uint64_t bytesOfGigabytes(double gigabytes) { return static_cast<uint64_t>(std::round(gigabytes * 10)) * 100'000'000; }

const char* sampleExtension(ItemCategory category) {
    switch (category) {
    case developer: return "bin";
    case apps: return "db";
    case videoAudio: return "m4a";
    case photosImages: return "jpg";
    case documents: return "pdf";
    case installersArchives: return "zip";
    case other: return "dat";
    case system: return "plist";
    }
    // Reached only by a value that has no case above; leaving out a default label lets a compiler
    // warn about a missing enumerator.
    return "dat";
}

// A total split into half, three tenths and the rest, as "1.ext", "2.ext" and "3.ext".
std::vector<SampleItem> threeFiles(uint64_t total, ItemCategory category, SampleItem::Kind kind) {
    const std::string extension = sampleExtension(category);
    // Both divisions round down and the third file takes what is left, so the parts add up to the
    // total exactly: 1,001 bytes give 500, 300 and 201.
    const uint64_t first = total / 2;
    const uint64_t second = total * 3 / 10;
    return {
        generated(kind, "1." + extension, first, category),
        generated(kind, "2." + extension, second, category),
        generated(kind, "3." + extension, total - first - second, category),
    };
}

// The published SplitMix64 generator.
uint64_t nextDraw(uint64_t& state) {
    // The state moves on before it is mixed, and unsigned arithmetic wraps by definition, so the
    // draws depend on the starting state alone and are the same on every platform.
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// 0 stays 0, 1 becomes 4,096, 4,096 stays as it is and 4,097 becomes 8,192.
uint64_t roundedUpToBlocks(uint64_t bytes) { return (bytes + 4'095) / 4'096 * 4'096; }

// Holds the state of one build: the generator, the inode counter and the builder. One object makes
// one tree.
class TreeMaker {
public:
    TreeMaker()
        : builder_(std::string(rootPath()), sampleDevice, uint64_t(lastInode_), FileTimestamp{sampleDateSeconds, 0}) {}

    // Callable only on an rvalue, because the builder is moved into the tree and the object cannot
    // be used for a second one. The top rows of the table go below node 0, the root that the
    // constructor set up.
    ScanTree make() && {
        appendItems(0, sampleTable());
        return ScanTree(std::move(builder_));
    }

private:
    // One folder's entries with what the builder will ask about them. categories runs parallel to
    // entries, so whatever adds to one must add to the other in the same step.
    struct Listing {
        std::vector<RawEntry> entries;
        // Empty for a folder, which gets no category of its own here; a file carries the category
        // of its row.
        std::vector<std::optional<ItemCategory>> categories;
        // Entry positions with the items still to append below them, in the order they were made.
        std::vector<std::pair<size_t, std::vector<SampleItem>>> descents;
        // Names are enough to tell packages apart because a listing holds the children of a single
        // folder.
        std::set<std::string, std::less<>> packages;
    };

    // Uses exactly two draws per entry. The jitter is at most 79,999 seconds, less than a day, so
    // an entry is never dated after the sample date nor a full day older than its age says: 2 days
    // and a jitter of 3,600 put it 176,400 seconds back.
    FileTimestamp nextModified() {
        const int64_t days = ageDays[nextDraw(generator_) % std::size(ageDays)];
        // A statement of its own, so that the day is always drawn before the jitter; within one
        // expression the order of the two calls would be left to the compiler.
        const auto jitter = static_cast<int64_t>(nextDraw(generator_) % 80'000);
        return {sampleDateSeconds - days * 86'400 - jitter, 0};
    }

    // Takes the next inode number, then a modification time, at the moment the entry is made.
    RawEntry newEntry(const std::string& name, EntryKind kind) {
        RawEntry entry;
        entry.name = name;
        entry.kind = kind;
        // Incremented before use: the root has inode 1, so the first entry gets 2.
        entry.identity = {sampleDevice, uint64_t(++lastInode_)};
        entry.modified = nextModified();
        return entry;
    }

    void addFolder(Listing& listing, const std::string& name, std::vector<SampleItem> children) {
        listing.entries.push_back(newEntry(name, EntryKind::directory));
        listing.categories.push_back(std::nullopt);
        // The children are only set aside here, since their parent has no node id until the whole
        // listing has been appended.
        listing.descents.emplace_back(listing.entries.size() - 1, std::move(children));
    }

    void addFile(Listing& listing, const SampleItem& item, uint64_t byteCount, bool cloudOnly) {
        RawEntry entry = newEntry(item.name, EntryKind::file);
        entry.logicalSize = byteCount;
        entry.dataLength = byteCount;
        // A cloud-only file keeps its logical size but takes no disk space, while a local file of
        // 1,024 bytes takes a whole block of 4,096.
        entry.allocatedSize = cloudOnly ? 0 : roundedUpToBlocks(byteCount);
        entry.residency = cloudOnly ? Residency::cloudOnly : Residency::local;
        listing.entries.push_back(std::move(entry));
        listing.categories.push_back(item.category);
    }

    // Turns one row into entries of the current listing. The generated files come through here
    // too, one level further down, when appendItems reaches the folder that holds them.
    void add(Listing& listing, const SampleItem& item) {
        using Kind = SampleItem::Kind;
        switch (item.kind) {
        case Kind::folder:
            addFolder(listing, item.name, item.children);
            break;
        case Kind::filled:
            // minus must not exceed the rounded size: the subtraction is unsigned and would wrap
            // round to an enormous total.
            addFolder(listing, item.name,
                      threeFiles(bytesOfGigabytes(item.gigabytes) - item.minus, item.category, Kind::sizedFile));
            break;
        case Kind::file:
            addFile(listing, item, bytesOfGigabytes(item.gigabytes), false);
            break;
        case Kind::bytes:
        case Kind::sizedFile:
            addFile(listing, item, item.byteCount, false);
            break;
        case Kind::cloudFile:
            addFile(listing, item, item.byteCount, true);
            break;
        case Kind::many: {
            // Also keeps a count of zero away from the divisions below.
            if (item.count <= 0) break;
            const uint64_t total = bytesOfGigabytes(item.gigabytes);
            const auto count = static_cast<uint64_t>(item.count);
            for (uint64_t k = 1; k <= count; ++k) {
                // The first folder takes the remainder, so the shares add up to the total: 5.1 GB
                // over 88 folders is 57,954,545 bytes each, and the first gets 40 more.
                const uint64_t share = total / count + (k == 1 ? total % count : 0);
                addFolder(listing, item.name + " " + std::to_string(k),
                          threeFiles(share, item.category, Kind::sizedFile));
            }
            break;
        }
        case Kind::package:
            // Apart from this record a package is built like a filled folder; the name lets
            // appendItems flag it later.
            listing.packages.insert(item.name);
            addFolder(listing, item.name, threeFiles(bytesOfGigabytes(item.gigabytes), item.category, Kind::sizedFile));
            break;
        case Kind::cloud:
            // The folder itself is an ordinary one; only the three files in it are cloud-only.
            addFolder(listing, item.name, threeFiles(bytesOfGigabytes(item.gigabytes), item.category, Kind::cloudFile));
            break;
        }
    }

    // Makes every entry of this level before going below any of them, then recurses folder by
    // folder. That order keeps a listing's inodes consecutive and ensures that a parent is in the
    // tree before its children.
    void appendItems(int32_t node, const std::vector<SampleItem>& items) {
        Listing listing;
        for (const SampleItem& item : items) add(listing, item);
        // front() below needs at least one entry. A folder without children, or one whose only
        // rows are many rows with no count, ends here.
        if (listing.entries.empty()) return;
        // A listing's entries take consecutive inode numbers, so an entry's inode gives its position.
        const uint64_t firstInode = listing.entries.front().identity.inode;
        const std::vector<int32_t> ids = builder_.appendListing(
            node, listing.entries,
            [&listing](const RawEntry& entry) {
                // The kind is tested as well, so a file that shares a package's name is not
                // flagged.
                const bool isPackage = entry.kind == EntryKind::directory && listing.packages.contains(entry.name);
                return isPackage ? NodeFlags::package : NodeFlags{};
            },
            [&listing, firstInode](const RawEntry& entry) {
                // When the listing starts at inode 2, the entry with inode 5 reads categories[3].
                return listing.categories[entry.identity.inode - firstInode];
            });
        // A descent's position counts entries, so this relies on the ids standing in the same
        // order as the entries.
        for (const auto& [position, children] : listing.descents) appendItems(ids[position], children);
    }

    // The fixed seed makes the dates repeat from run to run; any other value would redate the
    // tree.
    uint64_t generator_ = 7;
    // The last inode number given out, starting with the root's own.
    int64_t lastInode_ = 1;
    // Must stay declared after lastInode_: members are initialised in order of declaration, and
    // the constructor reads lastInode_ to build this one.
    ScanTreeBuilder builder_;
};

} // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view rootPath() { return "/Users/sample"; }

std::chrono::system_clock::time_point sampleDate() {
    static const auto date = std::chrono::system_clock::time_point(std::chrono::seconds(sampleDateSeconds));
    return date;
}

ScanResult sampleResult() {
    ScanResult result;
    result.root = ScanRoot::folder(std::string(rootPath()));
    // A fresh maker for each call starts again from the same seed and inode, which is what makes
    // the trees equal. The pointer is to const, so holders can share the tree but not alter it
    // through this pointer.
    result.tree = std::make_shared<const ScanTree>(TreeMaker().make());
    result.completed = true;
    result.scannedAt = sampleDate();
    // A fixed figure rather than a measured time, so that it does not vary between runs.
    result.duration = std::chrono::seconds(41);
    return result;
}

const std::vector<VolumeInfo>& volumes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The values are given by position and must follow the order that VolumeInfo expects.
    static const std::vector<VolumeInfo> sampleVolumes = {
        {"sample-startup", "Macintosh HD", "/", 1'000'000'000'000, 388'000'000'000, 400'000'000'000, true, false, true,
         "disk3", "apfs"},
        {"sample-backup", "Backup SSD", "/Volumes/Backup SSD", 2'000'000'000'000, 1'200'000'000'000, std::nullopt,
         false, false, false, "disk5", "apfs"},
    };
    return sampleVolumes;
}

const std::vector<CloudLocation>& cloudLocations() {
    static const std::vector<CloudLocation> locations = {
        {CloudProvider::iCloudDrive(), "iCloud Drive", "/Users/sample/Library/Mobile Documents"},
    };
    return locations;
}

} // namespace Tarnwick::SampleTrees
