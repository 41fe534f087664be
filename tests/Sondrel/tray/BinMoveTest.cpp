#include "Sondrel/tray/BinMoveTest.h"

#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/fakes/FakeBin.h"
#include "Sondrel/fakes/FakeWorkspace.h"
#include "Sondrel/tray/ProtectedPaths.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/SystemBin.h"
#include "Sondrel/tray/TrayTree.h"
#include "Tarnwick/platform/FreedesktopTrash.h"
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
    std::set<std::string> dataless, holdingCloud, edited, volumes, volumeUnreadable;
    std::vector<std::string> synced;

    std::optional<FileIdentity> identity(const std::string& path) const {
        if (const auto found = identities.find(path); found != identities.end()) return found->second;
        const std::optional<int32_t> node = tree ? tree->nodeAtPath(path) : std::nullopt;
        if (!node) return std::nullopt;
        return tree->identity(*node);
    }
};

struct Fixture {
    std::shared_ptr<FakeDisk> disk = std::make_shared<FakeDisk>();
    std::shared_ptr<FakeBin> bin = std::make_shared<FakeBin>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::unique_ptr<ReviewTray> tray;

    explicit Fixture(std::shared_ptr<const Tarnwick::ScanTree> tree) {
        disk->tree = tree;
        TrayDiskServices services;
        services.identityOnDisk = [disk = disk](const std::string& path) { return disk->identity(path); };
        services.datalessOnDisk = [disk = disk](const std::string& path) { return disk->dataless.contains(path); };
        services.folderHoldsCloudOnDisk = [disk = disk](const std::string& path) { return disk->holdingCloud.contains(path); };
        services.syncedFolders = [disk = disk] { return disk->synced; };
        services.itemOnDisk = [disk = disk](const TrayItemOnDisk& check) {
            const std::optional<FileIdentity> now = disk->identity(check.item.path);
            if (!now) return Tarnwick::ValidationOutcome::missing;
            if (*now != check.item.identity || disk->edited.contains(check.item.path)) return Tarnwick::ValidationOutcome::changed;
            return Tarnwick::ValidationOutcome::same;
        };
        services.isVolume = [disk = disk](const std::string& path) -> std::optional<bool> {
            if (disk->volumeUnreadable.contains(path)) return std::nullopt;
            return disk->volumes.contains(path);
        };
        services.isProtected = [table = ProtectedPathTable::linux("/home/me", {}, {}, {})](
                                   const std::string& path, const std::optional<std::string>& root, const std::string& home) {
            return isProtectedPath(path, root ? std::optional<std::string_view>(*root) : std::nullopt, home, table);
        };
        tray = std::make_unique<ReviewTray>(services, bin, workspace);
    }

    void gather(const std::vector<std::string>& paths, bool withTree = true) {
        std::vector<TrayItem> items;
        for (const std::string& path : paths) items.push_back(TrayTree::itemAt(*disk->tree, path));
        tray->setItems(std::move(items));
        tray->adoptTree(withTree ? disk->tree : nullptr);
        tray->recompute();
    }
    // The Move to Bin flow: the plan, confirmed as it is, then the move.
    ReviewTray::MoveResult planAndMove(const std::vector<std::string>& selection = {}) {
        const BinPlan plan = tray->plan(selection, "/home/me/work", "/home/me");
        return tray->moveToBin(plan, selection, "/home/me/work", "/home/me");
    }
    std::vector<std::string> trayPaths() const {
        std::vector<std::string> paths;
        for (const TrayItem& item : tray->items()) paths.push_back(item.path);
        return paths;
    }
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

void BinMoveTest::targetsKeepTrayOrderForEqualLengths() {
    Fixture f(TrayTree("/home/me/work").file("/home/me/work/bb", 1).file("/home/me/work/aa", 1).folder("/home/me/work/c").build());
    f.gather({"/home/me/work/bb", "/home/me/work/aa", "/home/me/work/c"});
    std::vector<std::string> order;
    for (const TrayItem& item : f.tray->targets({})) order.push_back(item.path);
    QCOMPARE(order, (std::vector<std::string>{"/home/me/work/c", "/home/me/work/bb", "/home/me/work/aa"}));
    QCOMPARE(f.tray->targets({"/home/me/work/aa"}).size(), size_t{1});
}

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
    QVERIFY(f.tray->items().empty());
    QCOMPARE(f.bin->requests.size(), size_t{1});
    QCOMPARE(f.bin->requests[0].kind, Tarnwick::EntryKind::directory);
}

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
    f.disk->volumes = {"/home/me/work/usb"};
    f.disk->volumeUnreadable = {"/home/me/work/unsure"};
    f.gather({"/home/me/work/excluded", "/home/me/work/holds", "/home/me/work/cloud", "/home/me/work", "/home/me/work/usb",
              "/home/me/work/unsure", "/home/me/work/rescanned", "/home/me/work/file"});
    TrayItem unknownFolder = TrayTree::itemAt(*tree, "/home/me/work/ok");
    unknownFolder.path = "/home/me/work/notscanned";
    unknownFolder.name = "notscanned";
    std::vector<TrayItem> items = f.tray->items();
    items.push_back(unknownFolder);
    f.tray->setItems(items);
    f.tray->setStatus(Status::changed, "/home/me/work/rescanned"); // a later scan found another object there
    const auto result = f.planAndMove();
    const std::vector<BinSkip> expected{
        {"", Reason::protectedFolder, {}}, // the scan's root
        {"usb", Reason::protectedFolder, {}},
        {"holds", Reason::holdsCloudOnly, {}},        {"cloud", Reason::cloudOnly, {}},
        {"unsure", Reason::protectedFolder, {}},      {"excluded", Reason::couldntLookInside, {}},
        {"rescanned", Reason::changed, {}},           {"notscanned", Reason::needsRescan, {}},
    };
    QCOMPARE(result.skipped, expected);
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/file"});

    // Without a tree every folder needs a rescan while files still move.
    Fixture bare(TrayTree("/home/me/work").folder("/home/me/work/ok").file("/home/me/work/f", 1).build());
    bare.gather({"/home/me/work/ok", "/home/me/work/f"}, false);
    const auto bareResult = bare.planAndMove();
    QCOMPARE(bareResult.skipped, (std::vector<BinSkip>{{"ok", Reason::needsRescan, {}}}));
    QCOMPARE(movedPaths(bareResult), std::vector<std::string>{"/home/me/work/f"});
}

void BinMoveTest::diskChecksRightBeforeTheMove() {
    Fixture f(TrayTree("/home/me/work")
                  .file("/home/me/work/replaced", 1)
                  .file("/home/me/work/gone", 1)
                  .file("/home/me/work/edited", 1)
                  .file("/home/me/work/dataless", 1)
                  .folder("/home/me/work/cloudy")
                  .file("/home/me/work/fine", 1)
                  .build());
    f.gather({"/home/me/work/replaced", "/home/me/work/gone", "/home/me/work/edited", "/home/me/work/dataless",
              "/home/me/work/cloudy", "/home/me/work/fine"});
    const BinPlan plan = f.tray->plan({}, "/home/me/work", "/home/me");
    QCOMPARE(plan.names.size(), size_t{6});
    // Between the confirmation and the move:
    f.disk->identities["/home/me/work/replaced"] = FileIdentity{7, 99999};
    f.disk->identities["/home/me/work/gone"] = std::nullopt;
    f.disk->edited = {"/home/me/work/edited"}; // same inode, new contents
    f.disk->dataless = {"/home/me/work/dataless"};
    f.disk->holdingCloud = {"/home/me/work/cloudy"};
    const auto result = f.tray->moveToBin(plan, {}, "/home/me/work", "/home/me");
    QCOMPARE(result.skipped.size(), size_t{5});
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
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/fine"});
    QCOMPARE(f.statusOf("/home/me/work/replaced"), Status::changed);
    QCOMPARE(f.statusOf("/home/me/work/gone"), Status::missing);
    QCOMPARE(f.statusOf("/home/me/work/edited"), Status::changed);
    // The Bin is handed the identity the check confirmed.
    QCOMPARE(f.bin->requests.size(), size_t{1});
    QCOMPARE(f.bin->requests[0].identity, f.disk->identity("/home/me/work/fine").value());
}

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
    other.accepted[0].identity.inode += 1;
    const auto result = g.tray->moveToBin(other, {}, "/home/me/work", "/home/me");
    QCOMPARE(result.skipped, (std::vector<BinSkip>{{"a", Reason::changed, {}}}));
    QVERIFY(g.bin->requests.empty());
}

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
    QVERIFY(!result.moved[0].notTheScannedItem);
}

void BinMoveTest::planWarningsConcernTheTargets() {
    Fixture f(TrayTree("/home/me/work").file("/home/me/work/a", 1).file("/home/me/work/b", 1).build());
    DuplicateGroupRow group;
    group.name = "a";
    group.copies.resize(1);
    group.copies[0].path = "/home/me/work/a";
    f.tray->setDuplicateGroups({group});
    std::vector<TrayItem> items;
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

void BinMoveTest::showAllAsksForManyFolders() {
    for (const int folders : {5, 6}) {
        TrayTree description("/home/me/work");
        std::vector<std::string> paths;
        for (int i = 0; i < folders; ++i) paths.push_back("/home/me/work/d" + std::to_string(i) + "/f");
        for (const std::string& path : paths) description.file(path, 1);
        Fixture f(description.build());
        f.gather(paths);
        std::vector<int> asked;
        f.tray->confirmManyFolders = [&](int count) {
            asked.push_back(count);
            return false;
        };
        const ActionOutcome outcome = f.tray->showAllInFinder();
        if (folders == 5) {
            QVERIFY(asked.empty());
            QCOMPARE(outcome, ActionOutcome::of(ActionOutcome::Case::done));
            QCOMPARE(f.workspace->reveals.size(), size_t{1});
            QCOMPARE(f.workspace->reveals[0].size(), 5);
        } else {
            QCOMPARE(asked, std::vector<int>{6});
            QCOMPARE(outcome, ActionOutcome::of(ActionOutcome::Case::cancelledByUser));
            QVERIFY(f.workspace->reveals.empty());
        }
    }
}

void BinMoveTest::showAllSkipsGoneAndReplacedItems() {
    Fixture f(TrayTree("/home/me/work").file("/home/me/work/a", 1).file("/home/me/work/b\xFF", 1).build());
    f.gather({"/home/me/work/a", "/home/me/work/b\xFF"});
    f.disk->identities["/home/me/work/a"] = FileIdentity{7, 424242};
    QCOMPARE(f.tray->showAllInFinder(), ActionOutcome::of(ActionOutcome::Case::done));
    QCOMPARE(f.statusOf("/home/me/work/a"), Status::changed);
    QCOMPARE(f.workspace->reveals.size(), size_t{1});
    QCOMPARE(f.workspace->reveals[0].size(), 1);
    QCOMPARE(f.workspace->reveals[0][0].toEncoded(), QByteArray("file:///home/me/work/b%FF"));

    Fixture g(TrayTree("/home/me/work").file("/home/me/work/a", 1).build());
    g.gather({"/home/me/work/a"});
    g.disk->identities["/home/me/work/a"] = std::nullopt;
    QCOMPARE(g.tray->showAllInFinder(), ActionOutcome::of(ActionOutcome::Case::missing));
    QCOMPARE(g.statusOf("/home/me/work/a"), Status::unchanged);
    QVERIFY(g.workspace->reveals.empty());
}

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
    QVERIFY(!scratch->confirmManyFolders(10));
    scratch->setItems({TrayTree::itemAt(*f.disk->tree, "/home/me/work/d")});
    scratch->adoptTree(f.disk->tree);
    scratch->recompute();
    const auto result = [&] {
        const BinPlan plan = scratch->plan({}, "/home/me/work", "/home/me");
        return scratch->moveToBin(plan, {}, "/home/me/work", "/home/me");
    }();
    QCOMPARE(movedPaths(result), std::vector<std::string>{"/home/me/work/d"});
    f.tray->removeMoved(result.moved);
    QCOMPARE(f.trayPaths(), std::vector<std::string>{"/home/me/work/e"});
    f.tray->removeMoved({});
    QCOMPARE(f.trayPaths(), std::vector<std::string>{"/home/me/work/e"});
}

void BinMoveTest::liveMoveIntoTheTrash() {
    QVERIFY(Tarnwick::MaterializationGuard::install().has_value());
    QTemporaryDir temp;
    const std::string base = temp.path().toStdString();
    const std::string home = base + "/home";
    const std::string root = base + "/scan";
    for (const std::string& folder : {home, root, root + "/folder", root + "/target"}) QVERIFY(::mkdir(folder.c_str(), 0755) == 0);
    const auto write = [](const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    write(root + "/file\xFF", "file");
    write(root + "/folder/inside", "inside");
    write(root + "/swapped", "old");
    write(root + "/edited", "old");
    write(root + "/target/kept", "kept");
    QVERIFY(::symlink((root + "/target").c_str(), (root + "/link").c_str()) == 0);

    const auto examined = Tarnwick::ScanOptions::defaultStatPath(root);
    QVERIFY(examined);
    Tarnwick::ScanSession session(Tarnwick::ScanRoot::folder(root), Tarnwick::ScanOptions(Tarnwick::ScanScope(root, examined->identity.device)),
                                  Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(), std::nullopt);
    const auto outcome = session.result().get();
    QVERIFY(outcome && outcome->tree);
    const auto& tree = outcome->tree;

    Tarnwick::FreedesktopTrash::Environment environment;
    environment.home = home;
    environment.xdgDataHome = home + "/.local/share";
    environment.uid = ::getuid();
    const std::string trash = home + "/.local/share/Trash";
    ReviewTray tray(TrayDiskServices::live(ProtectedPathTable::linux(home, {}, {}, {trash})),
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
    write(root + "/edited", "new contents");
    const auto result = tray.moveToBin(plan, {}, root, home);
    QCOMPARE(result.skipped, (std::vector<BinSkip>{{"edited", Reason::changed, {}}, {"swapped", Reason::changed, {}}}));
    QCOMPARE(result.moved.size(), size_t{3});
    for (const BinMoved& entry : result.moved) {
        QVERIFY(entry.binPath);
        struct stat status {};
        QVERIFY2(::lstat(entry.binPath->c_str(), &status) == 0, entry.binPath->c_str());
        const std::string trashName = entry.binPath->substr(entry.binPath->rfind('/') + 1);
        std::ifstream info(trash + "/info/" + trashName + ".trashinfo");
        std::string header, pathLine;
        std::getline(info, header);
        std::getline(info, pathLine);
        QCOMPARE(Tarnwick::FreedesktopTrash::percentDecoded(pathLine.substr(5)), std::optional(entry.path));
    }
    struct stat status {};
    QVERIFY(::lstat((root + "/target/kept").c_str(), &status) == 0); // the link moved, not its target
    QVERIFY(::lstat((root + "/swapped").c_str(), &status) == 0);
    QVERIFY(::lstat((root + "/edited").c_str(), &status) == 0);
}
