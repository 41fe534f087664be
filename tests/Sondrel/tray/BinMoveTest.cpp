/*
 * Checks how a ReviewTray plans and carries out a move to the Bin: which items become targets,
 * which are left out and why, and what the result, the tray and the report say afterwards. The
 * tests on a Fixture run the tray over a FakeDisk and a FakeBin, so they can change the disk
 * between plan() and moveToBin(). The live tests scan real temporary folders and move into a Trash
 * of their own. Both give the tray its items and tree before recompute(), and make a plan before
 * the move that takes it.
 */
#include "Sondrel/tray/BinMoveTest.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/fakes/FakeBin.h"
#include "Sondrel/fakes/FakeWorkspace.h"
#include "Tarnwick/support/paths/ProtectedPaths.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/SystemBin.h"
#include "Sondrel/tray/TrayTree.h"
#include "Tarnwick/platform/FreedesktopTrash.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"

using namespace Sondrel;
using Tarnwick::FileIdentity;
using Tarnwick::NodeFlags;
using Reason = BinSkip::Reason;
using Status = TrayItem::Status;

namespace {

using Sondrel::Testing::FakeBin;

using Sondrel::Testing::FakeWorkspace;

// The disk as the test says it is: every path of the tree as scanned unless told otherwise.
struct FakeDisk {
    std::shared_ptr<const Tarnwick::ScanTree> tree;
    std::map<std::string, std::optional<FileIdentity>> identities; // nothing: gone
    // Paths are matched whole in these sets: naming a folder says nothing about the items in it,
    // and naming an item says nothing about its folder.
    std::set<std::string> dataless, holdingCloud, unreadable, edited, volumes, volumeUnreadable;
    std::set<std::string> holdingDrive, walkFindsDrive; // by the table of mounts; by the walk only
    std::map<std::string, uint64_t> measured;           // a folder's bytes as the walk finds them now
    ProtectedPlaces places;
    std::vector<std::string> homesAsked;
    // Counted, like the homes above are recorded, so that a test can tell one reading for a whole
    // plan or move from one reading per item.
    int mountTableReads = 0;
    std::vector<std::string> synced;

    // An override wins even when it holds nothing, which is how a test makes a scanned path
    // disappear. Without one the tree's identity is given, and a path the tree doesn't know counts
    // as gone.
    std::optional<FileIdentity> identity(const std::string& path) const {
        if (const auto found = identities.find(path); found != identities.end()) return found->second;
        const std::optional<int32_t> node = tree ? tree->nodeAtPath(path) : std::nullopt;
        if (!node) return std::nullopt;
        return tree->identity(*node);
    }
};

// A ReviewTray over fakes. The tray's services share the disk, and the tray shares the bin and the
// workspace, through shared pointers, so what a test changes after construction shows at the
// tray's next call.
struct Fixture {
    std::shared_ptr<FakeDisk> disk = std::make_shared<FakeDisk>();
    std::shared_ptr<FakeBin> bin = std::make_shared<FakeBin>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::unique_ptr<ReviewTray> tray;

    explicit Fixture(std::shared_ptr<const Tarnwick::ScanTree> tree) {
        disk->tree = tree;
        TrayDiskServices services;
        // The services that ask about the disk capture a copy of the shared pointer, not the
        // Fixture, so all of them read the same FakeDisk and keep it alive.
        services.identityOnDisk = [disk = disk](const std::string& path) { return disk->identity(path); };
        services.datalessOnDisk = [disk = disk](const std::string& path) { return disk->dataless.contains(path); };
        services.folderOnDisk = [disk = disk](const std::string& path) {
            using Finding = FolderOnDisk::Finding;
            // The first match wins: a folder listed both as holding cloud files and as unreadable
            // is reported as cloudOnly.
            if (disk->holdingCloud.contains(path)) return FolderOnDisk{Finding::cloudOnly, std::nullopt};
            if (disk->unreadable.contains(path)) return FolderOnDisk{Finding::unreadable, std::nullopt};
            if (disk->walkFindsDrive.contains(path)) return FolderOnDisk{Finding::mountedDrive, std::nullopt};
            const auto measured = disk->measured.find(path);
            // A folder without an entry in `measured` is reported with no size, not with a size of
            // zero; freedIsWhatLeft() relies on the difference.
            return FolderOnDisk{Finding::nothing,
                                measured == disk->measured.end() ? std::nullopt : std::optional(measured->second)};
        };
        // Works in two steps: the outer call stands for reading the table of mounts and is
        // counted, and the function it returns then answers for any number of folders without
        // another reading.
        services.drivesInside = [disk = disk] {
            ++disk->mountTableReads;
            return [disk](const std::string& path) { return disk->holdingDrive.contains(path); };
        };
        services.protectedPlaces = [disk = disk](const std::string& home) {
            disk->homesAsked.push_back(home);
            return disk->places;
        };
        services.syncedFolders = [disk = disk] { return disk->synced; };
        services.itemOnDisk = [disk = disk](const TrayItemOnDisk& check) {
            const std::optional<FileIdentity> now = disk->identity(check.item.path);
            // Absence is settled first, because there is no identity to compare. `edited` covers a
            // file whose identity is still the same while its contents are not.
            if (!now) return Tarnwick::ValidationOutcome::missing;
            if (*now != check.item.identity || disk->edited.contains(check.item.path)) return Tarnwick::ValidationOutcome::changed;
            return Tarnwick::ValidationOutcome::same;
        };
        // Has three answers: nothing means that it can't be told whether the path is a volume,
        // which the tray must not take for a no.
        services.isVolume = [disk = disk](const std::string& path) -> std::optional<bool> {
            if (disk->volumeUnreadable.contains(path)) return std::nullopt;
            return disk->volumes.contains(path);
        };
        // Runs the program's own path check over a table for /home/me that names no user folders,
        // application folders or bins. It goes by paths, while `places` is filled by identity, so
        // the two kinds of protection can be tested apart.
        services.isProtected = [table = Tarnwick::ProtectedPathTable::linux("/home/me", {}, {}, {})](
                                   const std::string& path, const std::optional<std::string>& root, const std::string& home) {
            return Tarnwick::isProtectedPath(path, root ? std::optional<std::string_view>(*root) : std::nullopt, home, table);
        };
        tray = std::make_unique<ReviewTray>(services, bin, workspace);
    }

    // Items are read from the tree even when `withTree` is false; the tray is then left without
    // one, as if no scan were at hand. recompute() comes last, once items and tree are both in
    // place.
    void gather(const std::vector<std::string>& paths, bool withTree = true) {
        std::vector<TrayItem> items;
        for (const std::string& path : paths) items.push_back(TrayTree::itemAt(*disk->tree, path));
        tray->setItems(std::move(items));
        tray->adoptTree(withTree ? disk->tree : nullptr);
        tray->recompute();
    }
    // The Move to Bin flow: the plan, confirmed as it is, then the move.
    ReviewTray::MoveResult planAndMove(const std::vector<std::string>& selection = {}) {
        // Plan and move must be given the same selection, scan root and home. An empty selection
        // means the whole tray.
        const BinPlan plan = tray->plan(selection, "/home/me/work", "/home/me");
        return tray->moveToBin(plan, selection, "/home/me/work", "/home/me");
    }
    std::vector<std::string> trayPaths() const {
        std::vector<std::string> paths;
        for (const TrayItem& item : tray->items()) paths.push_back(item.path);
        return paths;
    }
    // Gives unchanged for a path that isn't in the tray as well, so an unchanged answer alone
    // doesn't prove the item is still there.
    Status statusOf(const std::string& path) const {
        for (const TrayItem& item : tray->items())
            if (item.path == path) return item.status;
        return Status::unchanged;
    }
};

std::vector<std::string> movedPaths(const ReviewTray::MoveResult& result) {
    std::vector<std::string> paths;
    for (const BinMoved& entry : result.moved) paths.push_back(entry.path);
    return paths;
}

} // namespace

// Targets come shortest path first, and equal lengths keep the tray's order. Here c has 15
// characters and goes first, while bb and aa have 16 each and stay as gathered rather than being
// sorted by name.
void BinMoveTest::targetsKeepTrayOrderForEqualLengths() {
    Fixture f(TrayTree("/home/me/work").file("/home/me/work/bb", 1).file("/home/me/work/aa", 1).folder("/home/me/work/c").build());
    f.gather({"/home/me/work/bb", "/home/me/work/aa", "/home/me/work/c"});
    std::vector<std::string> order;
    for (const TrayItem& item : f.tray->targets({})) order.push_back(item.path);
    QCOMPARE(order, (std::vector<std::string>{"/home/me/work/c", "/home/me/work/bb", "/home/me/work/aa"}));
    QCOMPARE(f.tray->targets({"/home/me/work/aa"}).size(), size_t{1});
}

// The one selected item is already marked missing, so there is nothing to move, nothing to report
// as skipped and no request to the Bin. The move must still recompute, which takes the estimate
// from 30 down to the 20 of b.
void BinMoveTest::emptyTargetsStillRecompute() {
    Fixture f(TrayTree("/home/me/work").file("/home/me/work/a", 10).file("/home/me/work/b", 20).build());
    f.gather({"/home/me/work/a", "/home/me/work/b"});
    f.tray->setStatus(Status::missing, "/home/me/work/a");
    QCOMPARE(f.tray->estimate(), uint64_t{30}); // not recomputed yet
    const auto result = f.planAndMove({"/home/me/work/a"});
    QVERIFY(result.moved.empty() && result.skipped.empty());
    QVERIFY(f.bin->requests.empty());
    QCOMPARE(f.tray->estimate(), uint64_t{20});
}

// Of the three gathered items only d is a target, since moving it takes x and y along. The title
// counts 1 + 2 = 3 items, but the total stays at the folder's 100 bytes, without another 10 + 10
// for its contents.
void BinMoveTest::folderTakesItsContentsAlong() {
    Fixture f(TrayTree("/home/me/work").folder("/home/me/work/d", 100).file("/home/me/work/d/x", 10).file("/home/me/work/d/y", 10).build());
    f.gather({"/home/me/work/d/x", "/home/me/work/d", "/home/me/work/d/y"});
    const BinPlan plan = f.tray->plan({}, "/home/me/work", "/home/me");
    QCOMPARE(plan.names, std::vector<std::string>{"d"});
    QCOMPARE(plan.inside, 2);
    QCOMPARE(plan.total, uint64_t{100});
    QCOMPARE(plan.confirmationText(false).title, "Move 3 items to the Bin?");
    const auto result = f.tray->moveToBin(plan, {}, "/home/me/work", "/home/me");
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/d"});
    QCOMPARE(result.alsoRemoved, 2);
    QCOMPARE(result.freed, uint64_t{100});
    // The items inside leave the tray with their folder, though the Bin got a single request, for
    // the folder itself.
    QVERIFY(f.tray->items().empty());
    QCOMPARE(f.bin->requests.size(), size_t{1});
    QCOMPARE(f.bin->requests[0].kind, Tarnwick::EntryKind::directory);
}

// Gives each reason known from the scan, the tray or the volume check an item of its own, next to
// one plain file that has to move all the same.
void BinMoveTest::scanReasonsLeaveItemsOut() {
    const auto tree = TrayTree("/home/me/work")
                          .folder("/home/me/work/excluded", 0, NodeFlags::excluded)
                          .folder("/home/me/work/holds")
                          .file("/home/me/work/holds/c", 1, NodeFlags::cloudOnly)
                          .file("/home/me/work/cloud", 1, NodeFlags::residencyUnknown)
                          .folder("/home/me/work/ok")
                          .file("/home/me/work/file", 1)
                          .folder("/home/me/work/usb")
                          .file("/home/me/work/unsure", 1)
                          .file("/home/me/work/rescanned", 1)
                          .build();
    Fixture f(tree);
    // "usb" is a volume and "unsure" can't be told to be one or not; both end up refused as
    // protected, so doubt counts against moving.
    f.disk->volumes = {"/home/me/work/usb"};
    f.disk->volumeUnreadable = {"/home/me/work/unsure"};
    // The scan's root is gathered along with items inside it. As it is left out itself, it must
    // not take them along: each is still judged for its own reason, and "file" moves.
    f.gather({"/home/me/work/excluded", "/home/me/work/holds", "/home/me/work/cloud", "/home/me/work", "/home/me/work/usb",
              "/home/me/work/unsure", "/home/me/work/rescanned", "/home/me/work/file"});
    // Items are read from the tree, so a folder the tree doesn't know is made by giving a scanned
    // one a new path and name.
    TrayItem unknownFolder = TrayTree::itemAt(*tree, "/home/me/work/ok");
    unknownFolder.path = "/home/me/work/notscanned";
    unknownFolder.name = "notscanned";
    std::vector<TrayItem> items = f.tray->items();
    items.push_back(unknownFolder);
    f.tray->setItems(items);
    // The fake disk still has the scanned identity at this path, so the status by itself must be
    // enough to keep the item out.
    f.tray->setStatus(Status::changed, "/home/me/work/rescanned"); // a later scan found another object there
    const auto result = f.planAndMove();
    // Listed in the order of the targets, shortest path first: the root, then "usb", then "holds"
    // before "cloud", which are equally long and keep their order in the tray. An unknown
    // residency is treated as cloud-only.
    const std::vector<BinSkip> expected{
        {"", Reason::protectedFolder, {}}, // the scan's root
        {"usb", Reason::protectedFolder, {}},
        {"holds", Reason::holdsCloudOnly, {}},        {"cloud", Reason::cloudOnly, {}},
        BinSkip::refused("unsure", false),            {"excluded", Reason::couldntLookInside, {}},
        {"rescanned", Reason::changed, {}},           {"notscanned", Reason::needsRescan, {}},
    };
    QCOMPARE(result.skipped, expected);
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/file"});
    // A file is called what it is.
    QCOMPARE(result.skipped[1].text(), QString("usb: a folder Velorin never moves."));
    QCOMPARE(result.skipped[4].text(), QString("unsure: a file Velorin never moves."));

    // Without a tree every folder needs a rescan while files still move.
    Fixture bare(TrayTree("/home/me/work").folder("/home/me/work/ok").file("/home/me/work/f", 1).build());
    bare.gather({"/home/me/work/ok", "/home/me/work/f"}, false);
    const auto bareResult = bare.planAndMove();
    QCOMPARE(bareResult.skipped, (std::vector<BinSkip>{{"ok", Reason::needsRescan, {}}}));
    QCOMPARE(movedPaths(bareResult), std::vector<std::string>{"/home/me/work/f"});
}

// All seven items pass the plan. Six then change on the fake disk, each in its own way, and the
// move has to find that out for itself instead of relying on the plan.
void BinMoveTest::diskChecksRightBeforeTheMove() {
    Fixture f(TrayTree("/home/me/work")
                  .file("/home/me/work/replaced", 1)
                  .file("/home/me/work/gone", 1)
                  .file("/home/me/work/edited", 1)
                  .file("/home/me/work/dataless", 1)
                  .folder("/home/me/work/cloudy")
                  .folder("/home/me/work/locked")
                  .file("/home/me/work/fine", 1)
                  .build());
    f.gather({"/home/me/work/replaced", "/home/me/work/gone", "/home/me/work/edited", "/home/me/work/dataless",
              "/home/me/work/cloudy", "/home/me/work/locked", "/home/me/work/fine"});
    const BinPlan plan = f.tray->plan({}, "/home/me/work", "/home/me");
    QCOMPARE(plan.names.size(), size_t{7});
    // Between the confirmation and the move:
    f.disk->identities["/home/me/work/replaced"] = FileIdentity{7, 99999};
    // An entry holding nothing, unlike a missing entry, which would fall back to the scanned
    // identity.
    f.disk->identities["/home/me/work/gone"] = std::nullopt;
    f.disk->edited = {"/home/me/work/edited"}; // same inode, new contents
    f.disk->dataless = {"/home/me/work/dataless"};
    f.disk->holdingCloud = {"/home/me/work/cloudy"};
    f.disk->unreadable = {"/home/me/work/locked"}; // its permissions changed after the scan
    const auto result = f.tray->moveToBin(plan, {}, "/home/me/work", "/home/me");
    QCOMPARE(result.skipped.size(), size_t{6});
    // Looked up by name, since the order of the skipped items isn't what is tested here.
    const std::map<std::string, Reason> reasons = [&] {
        std::map<std::string, Reason> byName;
        for (const BinSkip& skip : result.skipped) byName[skip.name] = skip.reason;
        return byName;
    }();
    QCOMPARE(reasons.at("replaced"), Reason::changed);
    QCOMPARE(reasons.at("gone"), Reason::gone);
    QCOMPARE(reasons.at("edited"), Reason::changed);
    QCOMPARE(reasons.at("dataless"), Reason::cloudOnly);
    QCOMPARE(reasons.at("cloudy"), Reason::holdsCloudOnly);
    QCOMPARE(reasons.at("locked"), Reason::couldntLookInside);
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/fine"});
    // What the check found is also kept in the tray: a replaced or edited item turns to changed
    // and a vanished one to missing.
    QCOMPARE(f.statusOf("/home/me/work/replaced"), Status::changed);
    QCOMPARE(f.statusOf("/home/me/work/gone"), Status::missing);
    QCOMPARE(f.statusOf("/home/me/work/edited"), Status::changed);
    // The Bin is handed the identity the check confirmed.
    QCOMPARE(f.bin->requests.size(), size_t{1});
    QCOMPARE(f.bin->requests[0].identity, f.disk->identity("/home/me/work/fine").value());
}

// A move is limited to what the plan accepted. An item that joined the tray later is skipped as
// changed, and so is one whose identity differs from the one accepted, even at the same path.
void BinMoveTest::onlyTheConfirmedItemsMove() {
    const auto tree = TrayTree("/home/me/work").file("/home/me/work/a", 1).file("/home/me/work/b", 1).build();
    Fixture f(tree);
    f.gather({"/home/me/work/a"});
    const BinPlan plan = f.tray->plan({}, "/home/me/work", "/home/me");
    // While the confirmation was open, another item joined the tray and a rescan gave a another identity.
    std::vector<TrayItem> items = f.tray->items();
    items.push_back(TrayTree::itemAt(*tree, "/home/me/work/b"));
    f.tray->setItems(items);
    BinPlan stale = plan;
    stale.accepted[0].identity.inode += 1;
    const auto outside = f.tray->moveToBin(plan, {}, "/home/me/work", "/home/me");
    QCOMPARE(outside.skipped, (std::vector<BinSkip>{{"b", Reason::changed, {}}}));
    QCOMPARE(movedPaths(outside), std::vector<std::string>{"/home/me/work/a"});

    Fixture g(tree);
    g.gather({"/home/me/work/a"});
    BinPlan other = g.tray->plan({}, "/home/me/work", "/home/me");
    // One inode off is enough: the path still matches, but the accepted identity no longer does,
    // so nothing may reach the Bin.
    other.accepted[0].identity.inode += 1;
    const auto result = g.tray->moveToBin(other, {}, "/home/me/work", "/home/me");
    QCOMPARE(result.skipped, (std::vector<BinSkip>{{"a", Reason::changed, {}}}));
    QVERIFY(g.bin->requests.empty());
}

// A refusal by the Bin ends that one item's move, not the whole run. The failed item keeps its
// place in the tray and its reason in the result, and the freed figure counts just the 2 bytes of
// b.
void BinMoveTest::binFailuresLeaveTheOthersGoing() {
    Fixture f(TrayTree("/home/me/work").file("/home/me/work/a", 1).file("/home/me/work/b", 2).build());
    f.gather({"/home/me/work/a", "/home/me/work/b"});
    f.bin->failing = {"/home/me/work/a"};
    const auto result = f.planAndMove();
    QCOMPARE(result.skipped, (std::vector<BinSkip>{BinSkip::failedWith("a", "Its drive is full.")}));
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/b"});
    QCOMPARE(result.freed, uint64_t{2});
    QCOMPARE(f.trayPaths(), std::vector<std::string>{"/home/me/work/a"});
    QCOMPARE(result.moved[0].binPath, std::optional<std::string>("/bin/files/b"));
    // The fake disk has no identity for /bin/files/b; finding none there must not be reported as
    // having moved a different item.
    QVERIFY(!result.moved[0].notTheScannedItem);
}

// What the Bin found right after its rename: something else at the item's place, put back where it
// was, is a changed item; a mounted drive swapped in that could not go back stays moved, and the
// report says to take it out of the Bin.
void BinMoveTest::replacedItemsAtTheLastMoment() {
    Fixture f(TrayTree("/home/me/work").folder("/home/me/work/back").folder("/home/me/work/stuck").file("/home/me/work/c", 1).build());
    f.gather({"/home/me/work/back", "/home/me/work/stuck", "/home/me/work/c"});
    // The two ways the Bin can meet a replaced item: for `replacing` the item is put back and the
    // move reported as not done, for `stranding` it stays in the Bin.
    f.bin->replacing = {"/home/me/work/back"};
    f.bin->stranding = {"/home/me/work/stuck"};
    // What arrived in the Bin is not the scanned folder.
    f.disk->identities["/bin/files/stuck"] = FileIdentity{7, 4242};
    const auto result = f.planAndMove();
    QCOMPARE(result.skipped, (std::vector<BinSkip>{{"back", Reason::changed, {}}}));
    QCOMPARE(f.statusOf("/home/me/work/back"), Status::changed);
    // Moved items are listed shortest path first too, so c comes before stuck and moved[1] below
    // is the stranded folder.
    QCOMPARE(movedPaths(result), (std::vector<std::string>{"/home/me/work/c", "/home/me/work/stuck"}));
    QVERIFY(result.moved[1].holdsDrive);
    QVERIFY(result.moved[1].notTheScannedItem);
    const QString message = moveReportText(result.moved, 0, result.skipped, result.freed, false, false).message;
    QVERIFY2(message.contains("stuck was replaced just before it moved and holds a mounted drive. Move it out of the Bin "
                              "before you empty it."),
             qPrintable(message));
    // The sentence about the mounted drive takes the place of the plain one about a replaced item,
    // so the report doesn't tell the same event twice.
    QVERIFY(!message.contains("stuck was replaced just before it moved, so"));
    QVERIFY(message.contains("back: changed since the scan. Rescan, then try again."));
}

// Only b is selected, and of the two review-first items only b is warned about. The duplicate
// warning still names a: the group's one copy lies in the tray, though outside the selection.
void BinMoveTest::planWarningsConcernTheTargets() {
    Fixture f(TrayTree("/home/me/work").file("/home/me/work/a", 1).file("/home/me/work/b", 1).build());
    DuplicateGroupRow group;
    group.name = "a";
    // With a single copy in the group, having that copy in the tray already amounts to having
    // every copy there.
    group.copies.resize(1);
    group.copies[0].setPath("/home/me/work/a");
    f.tray->setDuplicateGroups({group});
    std::vector<TrayItem> items;
    // Filled by hand rather than through gather(), which has no way to pass tags.
    for (const char* path : {"/home/me/work/a", "/home/me/work/b"})
        items.push_back(TrayTree::itemAt(*f.disk->tree, path, {ItemTag::reviewFirst, ItemTag::synced}));
    f.tray->setItems(items);
    f.tray->adoptTree(f.disk->tree);
    f.tray->recompute();
    const BinPlan plan = f.tray->plan({"/home/me/work/b"}, "/home/me/work", "/home/me");
    QCOMPARE(plan.warnings, (std::vector<TrayWarning>{TrayWarning::everyCopySelected("a"),
                                                      TrayWarning::reviewFirst("/home/me/work/b")}));
    QVERIFY(plan.synced);
}

// Five and six folders lie on either side of the limit: five are shown without a question, six ask
// first, and a refusal reveals nothing at all.
void BinMoveTest::showAllAsksForManyFolders() {
    for (const int folders : {5, 6}) {
        TrayTree description("/home/me/work");
        std::vector<std::string> paths;
        // Puts each file in a folder of its own, d0/f, d1/f and so on, so the number of files is
        // also the number of folders to open.
        for (int i = 0; i < folders; ++i) paths.push_back("/home/me/work/d" + std::to_string(i) + "/f");
        for (const std::string& path : paths) description.file(path, 1);
        Fixture f(description.build());
        f.gather(paths);
        std::vector<int> asked;
        // Is told the number of folders and answers no, which must come back as cancelledByUser
        // rather than as a failure.
        f.tray->confirmManyFolders = [&](int count) {
            asked.push_back(count);
            return false;
        };
        const ActionOutcome outcome = f.tray->showAllInFinder({});
        if (folders == 5) {
            QVERIFY(asked.empty());
            QCOMPARE(outcome, ActionOutcome::of(ActionOutcome::Case::done));
            QCOMPARE(f.workspace->reveals.size(), size_t{1});
            // All five files go out in one reveal request, not in five.
            QCOMPARE(f.workspace->reveals[0].size(), 5);
        } else {
            QCOMPARE(asked, std::vector<int>{6});
            QCOMPARE(outcome, ActionOutcome::of(ActionOutcome::Case::cancelledByUser));
            QVERIFY(f.workspace->reveals.empty());
        }
    }
}

// Items are checked against the disk before they are shown. One that was replaced is marked
// changed and left out while the rest are still revealed.
void BinMoveTest::showAllSkipsGoneAndReplacedItems() {
    Fixture f(TrayTree("/home/me/work").file("/home/me/work/a", 1).file("/home/me/work/b\xFF", 1).build());
    f.gather({"/home/me/work/a", "/home/me/work/b\xFF"});
    f.disk->identities["/home/me/work/a"] = FileIdentity{7, 424242};
    QCOMPARE(f.tray->showAllInFinder({}), ActionOutcome::of(ActionOutcome::Case::done));
    QCOMPARE(f.statusOf("/home/me/work/a"), Status::changed);
    QCOMPARE(f.workspace->reveals.size(), size_t{1});
    QCOMPARE(f.workspace->reveals[0].size(), 1);
    // The byte 0xFF can't occur in UTF-8, so the path has to reach the URL as bytes. Passing it
    // through text would turn it into a replacement character and point at another name than b%FF.
    QCOMPARE(f.workspace->reveals[0][0].toEncoded(), QByteArray("file:///home/me/work/b%FF"));

    Fixture g(TrayTree("/home/me/work").file("/home/me/work/a", 1).build());
    g.gather({"/home/me/work/a"});
    // With its only item gone the outcome is missing and nothing is revealed. Unlike the replaced
    // item above, the vanished one keeps its status in the tray.
    g.disk->identities["/home/me/work/a"] = std::nullopt;
    QCOMPARE(g.tray->showAllInFinder({}), ActionOutcome::of(ActionOutcome::Case::missing));
    QCOMPARE(g.statusOf("/home/me/work/a"), Status::unchanged);
    QVERIFY(g.workspace->reveals.empty());
}

// A scratch tray shares the Bin and the duplicate groups with the tray it came from, but starts
// without items or a tree. What it moves leaves the first tray only when removeMoved() is called
// there.
void BinMoveTest::scratchCopyAndRemoveMoved() {
    Fixture f(TrayTree("/home/me/work").folder("/home/me/work/d").file("/home/me/work/d/x", 1).file("/home/me/work/e", 1).build());
    f.gather({"/home/me/work/d/x", "/home/me/work/e"});
    DuplicateGroupRow group;
    group.name = "g";
    f.tray->setDuplicateGroups({group});
    const std::unique_ptr<ReviewTray> scratch = f.tray->scratchCopy();
    QVERIFY(scratch->items().empty());
    QVERIFY(!scratch->tree());
    QCOMPARE(scratch->duplicateGroups(), f.tray->duplicateGroups());
    QCOMPARE(&scratch->bin(), &f.tray->bin());
    // Answers no with no callback set by the test, so a scratch tray doesn't open many folders
    // unasked.
    QVERIFY(!scratch->confirmManyFolders(10));
    scratch->setItems({TrayTree::itemAt(*f.disk->tree, "/home/me/work/d")});
    scratch->adoptTree(f.disk->tree);
    scratch->recompute();
    const auto result = [&] {
        const BinPlan plan = scratch->plan({}, "/home/me/work", "/home/me");
        return scratch->moveToBin(plan, {}, "/home/me/work", "/home/me");
    }();
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/d"});
    // The moved folder d was not in this tray, but d/x was: removing goes by what lies inside a
    // moved folder too, not just by equal paths. The empty list further down must leave the tray
    // as it is.
    f.tray->removeMoved(result.moved);
    QCOMPARE(f.trayPaths(), std::vector<std::string>{"/home/me/work/e"});
    f.tray->removeMoved({});
    QCOMPARE(f.trayPaths(), std::vector<std::string>{"/home/me/work/e"});
}

// A folder that holds a protected place further down stays, even though its own path is an
// ordinary one. The places are found by the folder's identity, so the paths given with them need
// not exist in the tree.
void BinMoveTest::foldersHoldingProtectedPlacesStay() {
    Fixture f(TrayTree("/home/me/work")
                  .folder("/home/me/work/holder")
                  .file("/home/me/work/holder/x", 1)
                  .folder("/home/me/work/docs-above")
                  .folder("/home/me/work/state-above")
                  .folder("/home/me/work/bin-above")
                  .folder("/home/me/work/home-again")
                  .folder("/home/me/work/fine", 5)
                  .build());
    const auto identity = [&](const std::string& path) { return f.disk->identity(path).value(); };
    using Place = Tarnwick::ProtectedPathTable::Place;
    // The last value tells holding a place from being it. With false the item is left out with a
    // sentence naming what it holds; with true, as for "home-again", it is refused as a protected
    // folder itself.
    f.disk->places.add(identity("/home/me/work/holder"), {{"/home/me/work/holder/home", Place::Kind::home}, false});
    f.disk->places.add(identity("/home/me/work/docs-above"), {{"/home/me/work/docs-above/s/Documents", Place::Kind::userFolder}, false});
    f.disk->places.add(identity("/home/me/work/state-above"), {{"/home/me/work/state-above/Sondrel", Place::Kind::appFolder}, false});
    f.disk->places.add(identity("/home/me/work/bin-above"), {{"/home/me/work/bin-above/Trash", Place::Kind::bin}, false});
    f.disk->places.add(identity("/home/me/work/home-again"), {{"/home/me", Place::Kind::home}, true}); // a bind mount of it
    f.gather({"/home/me/work/holder", "/home/me/work/holder/x", "/home/me/work/docs-above", "/home/me/work/state-above",
              "/home/me/work/bin-above", "/home/me/work/home-again", "/home/me/work/fine"});
    const BinPlan plan = f.tray->plan({}, "/home/me/work", "/home/me");
    // Ordered by path length, with the equally long "docs-above" and "home-again" in the tray's
    // order. The name shown for a held place is the last part of its path.
    const std::vector<BinSkip> leftOut{
        BinSkip::holding("holder", BinSkip::Held::home, "home"),
        BinSkip::holding("bin-above", BinSkip::Held::bin, "Trash"),
        BinSkip::holding("docs-above", BinSkip::Held::userFolder, "Documents"),
        {"home-again", Reason::protectedFolder, {}},
        BinSkip::holding("state-above", BinSkip::Held::appFolder, "Sondrel"),
    };
    QCOMPARE(plan.leftOut, leftOut);
    // The item inside a folder left out is not taken along: it is a target of its own.
    QCOMPARE(plan.names, (std::vector<std::string>{"fine", "x"}));
    QCOMPARE(plan.inside, 0);
    QCOMPARE(plan.leftOut[2].text(), QString("docs-above: holds your Documents folder, which Velorin never moves."));
    QCOMPARE(plan.leftOut[0].text(), QString("holder: holds your home folder, which Velorin never moves."));
    const auto result = f.tray->moveToBin(plan, {}, "/home/me/work", "/home/me");
    // The move looks for itself and must come to the same reasons as the plan, in the same order.
    QCOMPARE(result.skipped, leftOut);
    QCOMPARE(movedPaths(result), (std::vector<std::string>{"/home/me/work/fine", "/home/me/work/holder/x"}));
    QCOMPARE(result.alsoRemoved, 0);
    // The places are looked up once for the plan and once for the move, for the home given.
    QCOMPARE(f.disk->homesAsked, (std::vector<std::string>{"/home/me", "/home/me"}));
}

// A mounted drive can be found in two ways: by the table of mounts, which the plan and the move
// both read, and by the walk through the folder at the move.
void BinMoveTest::foldersHoldingADriveStay() {
    Fixture f(TrayTree("/home/me/work").folder("/home/me/work/usb-inside").folder("/home/me/work/bound").folder("/home/me/work/fine").build());
    f.disk->holdingDrive = {"/home/me/work/usb-inside"};
    // Set before the plan is made, yet the plan doesn't list "bound": the walk's finding comes out
    // at the move alone.
    f.disk->walkFindsDrive = {"/home/me/work/bound"}; // mounted after the plan
    f.gather({"/home/me/work/usb-inside", "/home/me/work/bound", "/home/me/work/fine"});
    const BinPlan plan = f.tray->plan({}, "/home/me/work", "/home/me");
    QCOMPARE(plan.leftOut, (std::vector<BinSkip>{{"usb-inside", Reason::holdsDrive, {}}}));
    QCOMPARE(plan.leftOut[0].text(), QString("usb-inside: holds a mounted drive, which Velorin never moves."));
    const auto result = f.tray->moveToBin(plan, {}, "/home/me/work", "/home/me");
    QCOMPARE(result.skipped, (std::vector<BinSkip>{{"bound", Reason::holdsDrive, {}}, {"usb-inside", Reason::holdsDrive, {}}}));
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/fine"});
    QCOMPARE(f.disk->mountTableReads, 2); // once for the plan, once for the move
}

// The confirmation shows the scan's sizes, while the freed figure uses the sizes found at the
// move, falling back on the scan where the walk gives none.
void BinMoveTest::freedIsWhatLeft() {
    Fixture f(TrayTree("/home/me/work")
                  .folder("/home/me/work/same", 4096)
                  .folder("/home/me/work/grew", 4096)
                  .folder("/home/me/work/unmeasured", 300)
                  .file("/home/me/work/file", 20)
                  .build());
    f.gather({"/home/me/work/same", "/home/me/work/grew", "/home/me/work/unmeasured", "/home/me/work/file"});
    const BinPlan plan = f.tray->plan({}, "/home/me/work", "/home/me");
    // Comes to 8512 bytes, which the confirmation below rounds to 9 KB.
    QCOMPARE(plan.total, uint64_t{4096 + 4096 + 300 + 20});
    // Between the confirmation and the move a 50 MB file lands in one folder.
    f.disk->measured = {{"/home/me/work/same", 4096}, {"/home/me/work/grew", 4096 + 50'000'000}};
    const auto result = f.tray->moveToBin(plan, {}, "/home/me/work", "/home/me");
    QCOMPARE(result.moved.size(), size_t{4});
    // "grew" counts with its new 50,004,096 bytes, while "unmeasured" has no entry and keeps the
    // scan's 300 and the file its 20. Together that is 50,008,512, shown as 50 MB.
    QCOMPARE(result.freed, uint64_t{4096 + 4096 + 50'000'000 + 300 + 20});
    // The confirmation keeps the scan's figure.
    QVERIFY(plan.confirmationText(false).message.contains(QStringLiteral("About 9 KB on this computer")));
    QVERIFY(moveReportText(result.moved, 0, {}, result.freed, false, false).message.startsWith(QStringLiteral("About 50 MB is freed")));
}

// Takes real files through scan, plan and move into a real Trash folder, with a name that isn't
// text, a symbolic link, a file made anew and a file edited in place.
void BinMoveTest::liveMoveIntoTheTrash() {
    QVERIFY(Tarnwick::MaterializationGuard::install().has_value());
    // Declared before the scope guard, so the guard runs first at the end and clears the folder
    // while it is still there.
    QTemporaryDir temp;
    const std::string base = temp.path().toStdString();
    // QTemporaryDir cannot remove a name that is not text, as the one moved into the Trash here.
    const auto removeTemp = qScopeGuard([&] { std::filesystem::remove_all(base); });
    const std::string home = base + "/home";
    const std::string root = base + "/scan";
    // mkdir makes one level at a time, so a folder has to come after the one it lies in.
    for (const std::string& folder : {home, root, root + "/folder", root + "/target"}) QVERIFY(::mkdir(folder.c_str(), 0755) == 0);
    const auto write = [](const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    write(root + "/file\xFF", "file");
    write(root + "/folder/inside", "inside");
    write(root + "/swapped", "old");
    write(root + "/edited", "old");
    write(root + "/target/kept", "kept");
    // The link points to a folder that stays outside the tray; following the link instead of
    // moving it would show in target/kept.
    QVERIFY(::symlink((root + "/target").c_str(), (root + "/link").c_str()) == 0);

    // The scan's scope needs the device the root lies on, so the root is examined before the
    // session is made.
    const auto examined = Tarnwick::ScanOptions::defaultStatPath(root);
    QVERIFY(examined);
    Tarnwick::ScanSession session(Tarnwick::ScanRoot::folder(root), Tarnwick::ScanOptions(Tarnwick::ScanScope(root, examined->identity.device)),
                                  Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(), std::nullopt);
    // Waits for the scan to end; the items below are read from its finished tree.
    const auto outcome = session.result().get();
    QVERIFY(outcome && outcome->tree);
    const auto& tree = outcome->tree;

    Tarnwick::FreedesktopTrash::Environment environment;
    environment.home = home;
    // Puts the Trash below the temporary home. The same folder is named as a bin in the
    // protected-path table, so the tray knows the Trash it moves into.
    environment.xdgDataHome = home + "/.local/share";
    environment.uid = ::getuid();
    const std::string trash = home + "/.local/share/Trash";
    ReviewTray tray(TrayDiskServices::live(Tarnwick::ProtectedPathTable::linux(home, {}, {}, {trash})),
                    std::make_shared<SystemBin>(Tarnwick::FreedesktopTrash(environment)), std::make_shared<FakeWorkspace>());
    std::vector<TrayItem> items;
    for (const std::string name : {"file\xFF", "folder", "link", "swapped", "edited"})
        items.push_back(TrayTree::itemAt(*tree, root + "/" + name));
    tray.setItems(items);
    tray.adoptTree(tree);
    tray.recompute();
    const BinPlan plan = tray.plan({}, root, home);
    QCOMPARE(plan.names.size(), size_t{5});

    // After the confirmation: one file deleted and made again, one edited in place.
    QVERIFY(::unlink((root + "/swapped").c_str()) == 0);
    write(base + "/spare", "takes the freed inode, if any");
    write(root + "/swapped", "new");
    // Opening the file truncates it in place, so it keeps its inode; what gives it away is its
    // contents, now 12 bytes instead of 3.
    write(root + "/edited", "new contents");
    const auto result = tray.moveToBin(plan, {}, root, home);
    QCOMPARE(result.skipped, (std::vector<BinSkip>{{"edited", Reason::changed, {}}, {"swapped", Reason::changed, {}}}));
    QCOMPARE(result.moved.size(), size_t{3});
    for (const BinMoved& entry : result.moved) {
        QVERIFY(entry.binPath);
        struct stat status {};
        // lstat rather than stat, because the moved link has to be found itself; stat would look
        // at the folder it points to.
        QVERIFY2(::lstat(entry.binPath->c_str(), &status) == 0, entry.binPath->c_str());
        const std::string trashName = entry.binPath->substr(entry.binPath->rfind('/') + 1);
        // Each item in the Trash has an info file under the same name. Its first line is the
        // header, and its second starts with "Path=", the five characters cut off below.
        std::ifstream info(trash + "/info/" + trashName + ".trashinfo");
        std::string header, pathLine;
        std::getline(info, header);
        std::getline(info, pathLine);
        // The decoded path must equal the original byte for byte, which for the first file
        // includes the 0xFF that isn't text.
        QCOMPARE(Tarnwick::FreedesktopTrash::percentDecoded(pathLine.substr(5)), std::optional(entry.path));
    }
    struct stat status {};
    QVERIFY(::lstat((root + "/target/kept").c_str(), &status) == 0); // the link moved, not its target
    QVERIFY(::lstat((root + "/swapped").c_str(), &status) == 0);
    QVERIFY(::lstat((root + "/edited").c_str(), &status) == 0);
}

namespace {

// A home of its own for a live test: real folders under a temporary folder, with the XDG variables
// set inside it, a protected-path table made from them as the program makes its own, and a tray that
// moves into that home's Trash.
struct LiveHome {
    QTemporaryDir temp;
    // Members are initialised in the order they are declared: `base` reads `temp` and `root` reads
    // `base`, so the three can't be reordered.
    std::string base = temp.path().toStdString();
    std::string root = base + "/scan";
    // Set by the test, together with `variables`, before any method below is called. The methods
    // read both afresh at each call, so a tray made after a change follows the new values and one
    // made earlier doesn't.
    std::string home;
    std::map<std::string, std::string> variables;

    // Parents must be listed before their children, as mkdir makes one level. A failed check
    // returns from this helper alone: the test is marked as failed but carries on.
    static void folders(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) QVERIFY2(::mkdir(path.c_str(), 0755) == 0, path.c_str());
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Looks names up in a copy of `variables` and nowhere else, so the XDG settings of the user
    // running the tests have no effect. A variable not in the map counts as unset.
    Tarnwick::XdgEnvironment environment() const {
        return Tarnwick::XdgEnvironment(
            [variables = variables](std::string_view name) -> std::optional<std::string> {
                const auto found = variables.find(std::string(name));
                if (found == variables.end()) return std::nullopt;
                return found->second;
            },
            home);
    }
    std::string trash() const { return environment().dataHome() + "/Trash"; }
    // The user folders come from the home's own user-dirs.dirs, so that file has to be written
    // before the table is made.
    Tarnwick::ProtectedPathTable table() const {
        const Tarnwick::XdgEnvironment xdg = environment();
        const Tarnwick::AppDirectories app(xdg);
        return Tarnwick::ProtectedPathTable::linux(home, xdg.userDirectories(), {app.applicationSupport(), app.caches(), app.logs()},
                                         {trash()});
    }
    // Gives nullptr when the root can't be examined or the scan has no outcome; callers check for
    // that before they read items from the tree.
    std::shared_ptr<const Tarnwick::ScanTree> scan() const {
        const auto examined = Tarnwick::ScanOptions::defaultStatPath(root);
        if (!examined) return nullptr;
        Tarnwick::ScanSession session(Tarnwick::ScanRoot::folder(root),
                                      Tarnwick::ScanOptions(Tarnwick::ScanScope(root, examined->identity.device)),
                                      Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(),
                                      std::nullopt);
        const auto outcome = session.result().get();
        return outcome ? outcome->tree : nullptr;
    }
    // Makes a tray with the live disk services and a Trash in the same data folder that trash()
    // names, so the protected bin and the one moved into are the same. Only the workspace is a
    // fake.
    std::unique_ptr<ReviewTray> tray(const std::shared_ptr<const Tarnwick::ScanTree>& tree,
                                     const std::vector<std::string>& paths) const {
        Tarnwick::FreedesktopTrash::Environment trashEnvironment;
        trashEnvironment.home = home;
        trashEnvironment.xdgDataHome = environment().dataHome();
        trashEnvironment.uid = ::getuid();
        auto made = std::make_unique<ReviewTray>(TrayDiskServices::live(table()),
                                                 std::make_shared<SystemBin>(Tarnwick::FreedesktopTrash(trashEnvironment)),
                                                 std::make_shared<FakeWorkspace>());
        std::vector<TrayItem> items;
        for (const std::string& path : paths) items.push_back(TrayTree::itemAt(*tree, path));
        made->setItems(items);
        made->adoptTree(tree);
        made->recompute();
        return made;
    }
};

// Uses lstat, so a link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

// The home below a chosen folder, a Documents folder named in user-dirs.dirs deeper in the home, the
// application's own state folder and the Trash each stay where they are with the folder that holds
// them: left out by the plan and by the move, with a sentence that says what they hold.
void BinMoveTest::liveProtectedFoldersNeverLeaveWithTheirParent() {
    QVERIFY(Tarnwick::MaterializationGuard::install().has_value());
    LiveHome h;
    const std::string r = h.root;
    // The home lies inside the scanned folder, as do the state and data folders set next. That way
    // x, s and d are ordinary folders by their own paths, each with a protected place below it.
    h.home = r + "/x/home";
    h.variables = {{"HOME", h.home},
                   {"XDG_CONFIG_HOME", h.home + "/.config"},
                   {"XDG_STATE_HOME", r + "/s/state"},
                   {"XDG_DATA_HOME", r + "/d/share"},
                   {"XDG_CACHE_HOME", h.home + "/.cache"}};
    // Listed so that each parent comes before its children. The application's folder is made under
    // the state folder by the name the program uses, as otherwise s would hold nothing protected.
    LiveHome::folders({r, r + "/x", h.home, h.home + "/.config", h.home + "/stuff", h.home + "/stuff/Documents", r + "/s",
                       r + "/s/state", r + "/s/state/" + std::string(Tarnwick::AppDirectories::folderName), r + "/d",
                       r + "/d/share", r + "/plain"});
    // Made up front, so that d already holds a Trash when the plan looks into it, and open to its
    // owner only.
    QVERIFY(::mkdir((r + "/d/share/Trash").c_str(), 0700) == 0);
    LiveHome::write(h.home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/stuff/Documents\"\n");
    LiveHome::write(h.home + "/stuff/Documents/report.txt", "keep me");
    LiveHome::write(r + "/x/other.txt", "beside the home");
    LiveHome::write(r + "/plain/old.log", "old");
    // Checks the setup first: if $HOME in the file weren't resolved to this home, "stuff" would
    // hold no protected folder and the checks below would fail for an unrelated reason.
    QCOMPARE(h.environment().userDirectories(), std::vector<std::string>{h.home + "/stuff/Documents"});
    const auto tree = h.scan();
    QVERIFY(tree);
    const auto tray = h.tray(tree, {r + "/x", h.home, h.home + "/stuff", r + "/s", r + "/d", r + "/plain"});

    const BinPlan plan = tray->plan({}, r, h.home);
    // x, s and d have equally long paths and keep the tray's order; the home and "stuff" follow as
    // longer ones. The home is refused as a protected place itself, the others for what they hold.
    const std::vector<BinSkip> leftOut{
        BinSkip::holding("x", BinSkip::Held::home, "home"),
        BinSkip::holding("s", BinSkip::Held::appFolder, std::string(Tarnwick::AppDirectories::folderName)),
        BinSkip::holding("d", BinSkip::Held::bin, "Trash"),
        {"home", Reason::protectedFolder, {}},
        BinSkip::holding("stuff", BinSkip::Held::userFolder, "Documents"),
    };
    QCOMPARE(plan.leftOut, leftOut);
    QCOMPARE(plan.names, std::vector<std::string>{"plain"});
    const auto result = tray->moveToBin(plan, {}, r, h.home);
    QCOMPARE(result.skipped, leftOut);
    QCOMPARE(movedPaths(result), std::vector<std::string>{r + "/plain"});
    QCOMPARE(result.alsoRemoved, 0);
    QVERIFY(exists(h.home + "/stuff/Documents/report.txt"));
    // An ordinary file beside the home stays as well: x is left out whole, not emptied around the
    // home.
    QVERIFY(exists(r + "/x/other.txt"));
    QVERIFY(exists(r + "/s/state/" + std::string(Tarnwick::AppDirectories::folderName)));
    // The Trash used here lies inside the scanned folder, so "plain" is moved from one part of it
    // to another.
    QVERIFY(exists(r + "/d/share/Trash/files/plain"));

    // The home known by a link to it: the text of the path says nothing, the device and inode do.
    const std::string linked = h.base + "/linked-home";
    QVERIFY(::symlink(h.home.c_str(), linked.c_str()) == 0);
    h.home = linked;
    // A new tray is needed, because the first one's table was made while the home still had its
    // real path. The earlier tree serves again, as x itself hasn't changed.
    const auto again = h.tray(tree, {r + "/x"});
    const BinPlan throughLink = again->plan({}, r, linked);
    // The name shown is the last part of the home's path as given, "linked-home", though the
    // folder was recognised by identity.
    QCOMPARE(throughLink.leftOut, (std::vector<BinSkip>{BinSkip::holding("x", BinSkip::Held::home, "linked-home")}));
}

// An item that vanished after the plan, alone or with its folder, is reported as gone, never as
// protected, and shows missing in the tray.
void BinMoveTest::liveVanishedItemsAreGone() {
    QVERIFY(Tarnwick::MaterializationGuard::install().has_value());
    LiveHome h;
    const std::string r = h.root;
    // The home lies beside the scanned folder this time, so no protected place is in or above the
    // items.
    h.home = h.base + "/home";
    h.variables = {{"HOME", h.home}, {"XDG_DATA_HOME", h.home + "/.local/share"}};
    LiveHome::folders({h.home, r, r + "/kept", r + "/vanishing"});
    LiveHome::write(r + "/kept/alone", "a");
    LiveHome::write(r + "/vanishing/with-folder", "b");
    const auto tree = h.scan();
    QVERIFY(tree);
    const auto tray = h.tray(tree, {r + "/kept/alone", r + "/vanishing/with-folder"});
    const BinPlan plan = tray->plan({}, r, h.home);
    QCOMPARE(plan.names.size(), size_t{2});
    QVERIFY(::unlink((r + "/kept/alone").c_str()) == 0);
    // Here the item's folder goes too, so not even its parent is left to look at; for "alone" the
    // parent is still there.
    std::filesystem::remove_all(r + "/vanishing");
    // Planned again now, neither is called protected.
    const BinPlan later = tray->plan({}, r, h.home);
    QVERIFY(later.leftOut.empty());
    // Uses the first plan, confirmed while both items still existed, so the absence has to be
    // noticed by the move.
    const auto result = tray->moveToBin(plan, {}, r, h.home);
    QCOMPARE(result.skipped, (std::vector<BinSkip>{{"alone", Reason::gone, {}}, {"with-folder", Reason::gone, {}}}));
    QVERIFY(result.moved.empty());
    for (const TrayItem& item : tray->items()) QCOMPARE(item.status, TrayItem::Status::missing);
}

// A folder that grew after the scan still moves, as the user chose it, and the report's figure is
// what left; the confirmation keeps the scan's figure.
void BinMoveTest::liveFreedIsWhatLeft() {
    QVERIFY(Tarnwick::MaterializationGuard::install().has_value());
    LiveHome h;
    const std::string r = h.root;
    h.home = h.base + "/home";
    h.variables = {{"HOME", h.home}, {"XDG_DATA_HOME", h.home + "/.local/share"}};
    LiveHome::folders({h.home, r, r + "/grew", r + "/same"});
    LiveHome::write(r + "/grew/small", std::string(3000, 's'));
    LiveHome::write(r + "/same/small", std::string(3000, 's'));
    const auto tree = h.scan();
    QVERIFY(tree);
    // Read from the tree rather than worked out, since it is allocated space: 3000 bytes take up
    // whole blocks, and their size depends on the file system.
    const uint64_t grewScanned = tree->size(*tree->nodeAtPath(r + "/grew")).allocated;
    const uint64_t sameScanned = tree->size(*tree->nodeAtPath(r + "/same")).allocated;
    const auto tray = h.tray(tree, {r + "/grew", r + "/same"});
    const BinPlan plan = tray->plan({}, r, h.home);
    QCOMPARE(plan.total, grewScanned + sameScanned);
    // 50 MB land in the folder between the confirmation and the move.
    const int fd = ::open((r + "/grew/big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    // Reserves real blocks; just extending the file could leave it sparse, with next to nothing
    // allocated. posix_fallocate returns its error number instead of setting errno, so 0 means
    // success.
    QCOMPARE(::posix_fallocate(fd, 0, 50 * 1000 * 1000), 0);
    ::close(fd);
    struct stat big {};
    // Read before the move, as the file has left this path afterwards.
    QVERIFY(::stat((r + "/grew/big").c_str(), &big) == 0);
    const auto result = tray->moveToBin(plan, {}, r, h.home);
    QCOMPARE(result.moved.size(), size_t{2});
    // st_blocks counts units of 512 bytes, whatever the file system's own block size. The sum is
    // the scan's figure for both folders plus what the new file takes up.
    QCOMPARE(result.freed, grewScanned + sameScanned + uint64_t(big.st_blocks) * 512);
    QVERIFY(result.freed >= uint64_t{50'000'000});
}
