/*
 * Checks how a cleanup is summed up by comparing the tray's items before and after, the drive's
 * free space at both times and the names found in the trash. The first tests cover the computed
 * figures and the reasons for a gap between them, the next one the lines shown for a result. The
 * last two cover the helpers that match a name to a trash entry and tell whether a folder lies
 * inside another.
 */
#include "Sondrel/tray/CleanupResultTest.h"

#include <QtTest>

#include "Sondrel/tray/CleanupResult.h"

using namespace Sondrel;
using Tarnwick::NodeFlags;
using Kind = CleanupGapReason::Kind;

namespace {

// An inode of 0 stands for "make one from the path", which keeps separate paths from looking like
// links to one file. Passing the same inode twice makes two items hard links of each other.
TrayItem item(std::string path, uint64_t allocated, NodeFlags flags = {}, uint64_t inode = 0,
              TrayItem::Status status = TrayItem::Status::unchanged) {
    TrayItem made;
    // The name has to be cut out before path is moved from on the next line; for the same reason
    // the identity hashes made.path.
    made.name = path.substr(path.rfind('/') + 1);
    made.path = std::move(path);
    made.size = {allocated, allocated};
    made.flags = flags;
    made.identity = {1, inode ? inode : std::hash<std::string>{}(made.path)};
    made.status = status;
    return made;
}

// The item is taken by value, so the "before" item in a test keeps its status.
TrayItem gone(TrayItem item) {
    item.status = TrayItem::Status::missing;
    return item;
}

} // namespace

// Sizes must not be counted twice: the file's 1000 is already in its folder's 5000, and two links
// to inode 42 free 700 once. A cloud-only item frees 0 yet is reported as 900 in the trash. An
// item missing beforehand counts for nothing, even though its name is in the trash.
void CleanupResultTest::computeCases() {
    const TrayItem folder = item("/s/dir", 5000, NodeFlags::directory);
    const TrayItem inside = item("/s/dir/a.txt", 1000);
    const TrayItem linkOne = item("/s/one", 700, NodeFlags::multipleLinks, 42);
    const TrayItem linkTwo = item("/s/two", 700, NodeFlags::multipleLinks, 42);
    const TrayItem cloud = item("/s/cloud.bin", 900, NodeFlags::cloudOnly);
    const TrayItem photo = item("/s/Photo.jpg", 300);
    const TrayItem already = item("/s/old", 100, {}, 0, TrayItem::Status::missing);
    const struct {
        const char* name;
        std::vector<TrayItem> before;
        std::vector<TrayItem> after;
        std::set<std::string> trash;
        uint64_t freed;
        std::vector<CleanupGapReason> reasons;
    } cases[] = {
        {"nothing removed", {folder, photo}, {folder, photo}, {}, 0, {CleanupGapReason::of(Kind::nothingRemoved)}},
        {"already missing", {already}, {already}, {"old"}, 0, {CleanupGapReason::of(Kind::nothingRemoved)}},
        {"folder and its file", {folder, inside}, {gone(folder), gone(inside)}, {"a.txt", "dir"}, 5000,
         {CleanupGapReason::stillInTrash(5000)}},
        {"two links once", {linkOne, linkTwo}, {gone(linkOne), gone(linkTwo)}, {}, 700, {CleanupGapReason::of(Kind::sharedStorage)}},
        {"cloud-only", {cloud}, {gone(cloud)}, {"cloud.bin"}, 0, {CleanupGapReason::stillInTrash(900)}},
        {"numbered in the Bin", {photo}, {gone(photo)}, {"Photo 3.jpg"}, 300, {CleanupGapReason::stillInTrash(300)}},
    };
    for (const auto& c : cases) {
        // Free space stays at 1000, but each size here is far under the margin tested in
        // snapshotMargin(), so no snapshot reason joins the expected list. The estimate, 123, is
        // passed through unchanged.
        const CleanupResult result = CleanupResult::compute(c.before, 123, c.after, 1000, 1000, c.trash);
        QVERIFY2(result.freedFromFiles == c.freed, c.name);
        QVERIFY2(result.reasons == c.reasons, c.name);
        QCOMPARE(result.estimated, uint64_t(123));
    }
}

void CleanupResultTest::snapshotMargin() {
    const TrayItem big = item("/s/big", 3'000'000);
    const TrayItem near = item("/s/near", 999'999);
    const struct {
        TrayItem removed;
        uint64_t freeAfter;
        bool held;
    } cases[] = {
        {big, 11'000'000, true},      // up by 1,000,000: less than half
        {big, 11'500'000, false},     // up by exactly half
        {near, 10'000'000, false},    // under the 1,000,000 margin
    };
    for (const auto& c : cases) {
        const CleanupResult result = CleanupResult::compute({c.removed}, 0, {gone(c.removed)}, 10'000'000, c.freeAfter, {});
        // The result may carry other reasons as well, so the test looks for this one instead of
        // comparing the whole list.
        const bool held = std::ranges::find(result.reasons, CleanupGapReason::of(Kind::heldBySnapshots)) != result.reasons.end();
        QCOMPARE(held, c.held);
    }
    // Free space that fell is a negative change, capped at the type's range.
    QCOMPARE(CleanupResult::compute({big}, 0, {gone(big)}, 5000, 2000, {}).volumeFreeChange, int64_t(-3000));
    // The difference of two unsigned 64-bit numbers can exceed a signed one. Both ends are capped
    // at the same magnitude, so the lowest value is -INT64_MAX and not INT64_MIN.
    QCOMPARE(CleanupResult::compute({}, 0, {}, 0, UINT64_MAX, {}).volumeFreeChange, INT64_MAX);
    QCOMPARE(CleanupResult::compute({}, 0, {}, UINT64_MAX, 0, {}).volumeFreeChange, -INT64_MAX);
}

void CleanupResultTest::linesOfAResult() {
    // The values are the estimate, the bytes gone from the files, the change in free space and the
    // reasons. Two reasons come first and three figures follow, which makes five lines.
    CleanupResult result{2'000'000, 1'000'000, -5000, {CleanupGapReason::stillInTrash(1000), CleanupGapReason::of(Kind::heldBySnapshots)}};
    const QStringList lines = result.lines(false);
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("1 KB appears to be in the Trash, which still keeps it on this computer."));
    QVERIFY(lines[1].startsWith("The files are gone, but free space hardly changed"));
    QCOMPARE(lines[2], QString("Estimated: 2 MB"));
    QCOMPARE(lines[3], QString("Gone from the scanned folders: 1 MB"));
    // A fall is written with the minus sign U+2212, not a hyphen, and a change of zero gets a plus
    // sign.
    QCOMPARE(lines[4], QString("Free space on the drive: \u22125 KB"));
    QVERIFY(CleanupResult{}.lines(false).last().startsWith("Free space on the drive: +"));
}

void CleanupResultTest::trashEntries() {
    // A trash may rename an item by adding a space and a number or a time before the extension, as
    // in "Notes 10.41.12.txt" for "Notes.txt". The accented name is stored here with one code
    // point and looked up with two, so the match must treat both spellings as equal.
    const std::set<std::string> trash{"Report.pdf", "Report 2.pdf", "Notes 10.41.12.txt", "Other 2.txt", "Caf\u00e9.txt"};
    const struct {
        const char* name;
        bool matches;
    } cases[] = {
        {"Report.pdf", true}, {"Notes.txt", true}, {"Other.pdf", false}, {"Report2.pdf", false},
        {"Cafe\u0301.txt", true}, {"Missing.txt", false},
    };
    for (const auto& c : cases) QVERIFY2(matchesTrashEntry(c.name, trash) == c.matches, c.name);
    // Neither entry is a renamed "Report.pdf": the first has another extension and the second
    // lacks the space before the number.
    QVERIFY(!matchesTrashEntry("Report.pdf", {"Report 2.txt", "Report2.pdf"}));
}

// The set includes the folder being asked about, which must not count as its own parent.
void CleanupResultTest::topmostFolders() {
    const std::set<std::string> siblings{"/a/x", "/a/y"};
    QVERIFY(isTopmostFolder("/a/x", siblings) && isTopmostFolder("/a/y", siblings));
    QVERIFY(!isTopmostFolder("/a/x/deep", {"/a/x", "/a/x/deep"}));
    // "/a/x" is a prefix of "/a/xy" as text but not as a path, so the comparison has to end at a
    // slash.
    QVERIFY(isTopmostFolder("/a/xy", {"/a/x", "/a/xy"}));
    // The root already ends in a slash, so it needs care: appending another would give "//" and
    // miss "/a".
    QVERIFY(!isTopmostFolder("/a", {"/", "/a"}));
    QVERIFY(isTopmostFolder("/", {"/", "/a"}));
}
