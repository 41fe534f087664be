/*
 * Checks the live disk services against real files, scans and mounts in temporary folders. Two
 * tests scan a tree and require the services to report the same identity and allocated size as the
 * scan did. The others ask whether a folder may be moved, which needs the process-wide guard
 * installed first and no mount inside the folder. Mount cases run in a forked child, which hands
 * its answer back as an exit status.
 */
#include "Sondrel/tray/TrayDiskServicesTest.h"

#include <fstream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/tray/TrayDiskServices.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"

using namespace Sondrel;

namespace {

// Shares the child's exit status with the findings, so it must differ from each finding and from
// each finding plus 10.
constexpr int cannotMount = 77;

void makeFolder(const std::string& path) { QVERIFY(::mkdir(path.c_str(), 0755) == 0); }
void makeFile(const std::string& path) { std::ofstream(path) << "x"; }

void installGuard() { QVERIFY(Tarnwick::MaterializationGuard::install().has_value()); }

using Finding = FolderOnDisk::Finding;

bool mayMove(const std::string& folder) { return liveFolderOnDisk(folder).finding == Finding::nothing; }

// Mounts something inside `folder` in a mount namespace of a child process of its own, and asks the
// folder check there. The finding (plus 10 when the table of mounts says the folder holds no mount),
// or cannotMount with nothing checked.
int checkWithMount(const std::string& folder, const std::function<int()>& mount) {
    // The fork keeps the new mount namespace out of the test process, whose later checks must see
    // the usual mounts. The child leaves through _exit, so it never returns into the test run.
    const pid_t child = ::fork();
    if (child == 0) {
        // Making every mount private, recursively, has to come before the test's own mount, which
        // could otherwise propagate back to the namespace the child came from. Without the
        // privilege for these calls the child ends with cannotMount.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount() != 0)
            ::_exit(cannotMount);
        ::_exit(static_cast<int>(liveFolderOnDisk(folder).finding) + (liveDrivesInside()(folder) ? 0 : 10));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no exit status can equal, so a crash in the check
    // fails the comparison.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void TrayDiskServicesTest::identityOnDiskEqualsTheScannedOne() {
    QTemporaryDir temp;
    const std::string root = temp.path().toStdString() + "/tree";
    makeFolder(root);
    makeFolder(root + "/sub");
    makeFile(root + "/sub/file");
    const auto examined = Tarnwick::ScanOptions::defaultStatPath(root);
    QVERIFY(examined);
    // The scan is scoped to the device the root was just examined on, and the services below are
    // compared with the tree it yields.
    Tarnwick::ScanSession session(Tarnwick::ScanRoot::folder(root),
                                  Tarnwick::ScanOptions(Tarnwick::ScanScope(root, examined->identity.device)),
                                  Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(),
                                  std::nullopt);
    const auto outcome = session.result().get();
    QVERIFY(outcome && outcome->tree);
    for (const std::string& path : {root + "/sub/file", root + "/sub"}) {
        const std::optional<int32_t> node = outcome->tree->nodeAtPath(path);
        QVERIFY(node);
        QCOMPARE(liveIdentityOnDisk(path), std::optional(outcome->tree->identity(*node)));
    }
    QVERIFY(!liveIdentityOnDisk(root + "/nothing"));
    QVERIFY(!liveDatalessOnDisk(root + "/sub/file"));
}

// The same untouched folder is refused before the guard is installed and accepted after, so only
// the guard can explain the change.
void TrayDiskServicesTest::folderCheckNeedsTheGuard() {
    QTemporaryDir temp;
    const Tarnwick::IoPolicy policy = Tarnwick::IoPolicy::system();
    // The policy belongs to the whole process and outlives a test, so it is cleared here in case
    // the guard is already installed.
    policy.set(Tarnwick::IoPolicy::materializeDatalessFiles, Tarnwick::IoPolicy::processScope, 0);
    QVERIFY(!mayMove(temp.path().toStdString()));
    installGuard();
    QVERIFY(mayMove(temp.path().toStdString()));
}

void TrayDiskServicesTest::folderCheckOfAnOrdinaryFolder() {
    installGuard();
    QTemporaryDir temp;
    const std::string folder = temp.path().toStdString() + "/folder";
    makeFolder(folder);
    makeFolder(folder + "/deeper");
    makeFile(folder + "/deeper/file");
    QVERIFY(::symlink("/", (folder + "/link-to-root").c_str()) == 0); // never followed
    // A link whose target does not exist must not make the folder count as unreadable.
    QVERIFY(::symlink("/nowhere", (folder + "/dangling").c_str()) == 0);
    QVERIFY(mayMove(folder));
    // A missing folder is reported as unreadable and has no size, rather than passing as an empty
    // one.
    QCOMPARE(liveFolderOnDisk(folder + "/gone"), (FolderOnDisk{Finding::unreadable, std::nullopt}));
    QVERIFY(!liveDrivesInside()(folder));
}

void TrayDiskServicesTest::folderCheckRefusesAFolderHoldingAMount() {
    installGuard();
    QTemporaryDir temp;
    const std::string folder = temp.path().toStdString() + "/folder";
    const std::string sibling = temp.path().toStdString() + "/sibling";
    makeFolder(folder);
    makeFolder(folder + "/drive");
    makeFolder(sibling);
    makeFile(sibling + "/kept");
    const int tmpfs = checkWithMount(folder, [&] {
        return ::mount("velorin-test", (folder + "/drive").c_str(), "tmpfs", 0, nullptr);
    });
    // Checked before any comparison, since cannotMount means that the folder was never examined.
    if (tmpfs == cannotMount) QSKIP("mounting is not permitted here");
    // A mounted drive, not a cloud item, by the walk and by the table of mounts.
    QCOMPARE(tmpfs, static_cast<int>(Finding::mountedDrive));
    // A bind mount from the same filesystem keeps its device number, so unlike the tmpfs above it
    // cannot be noticed by comparing devices alone.
    const int bind = checkWithMount(folder, [&] {
        return ::mount(sibling.c_str(), (folder + "/drive").c_str(), nullptr, MS_BIND, nullptr);
    });
    QCOMPARE(bind, static_cast<int>(Finding::mountedDrive));
    // The folder's own sibling, holding no mount, is fine in the same namespace.
    QCOMPARE(checkWithMount(sibling, [&] {
                 // The mount goes into the other folder while the sibling is the one checked. The
                 // added 10 shows that the table of mounts finds nothing inside the sibling
                 // either.
                 return ::mount("velorin-test", (folder + "/drive").c_str(), "tmpfs", 0, nullptr);
             }),
             10 + static_cast<int>(Finding::nothing));
}

void TrayDiskServicesTest::folderCheckMeasuresWhatItHolds() {
    installGuard();
    QTemporaryDir temp;
    const std::string root = temp.path().toStdString() + "/tree";
    const std::string folder = root + "/folder";
    makeFolder(root);
    makeFolder(folder);
    makeFolder(folder + "/deeper");
    std::ofstream(folder + "/a") << std::string(10000, 'a');
    std::ofstream(folder + "/deeper/b") << std::string(70000, 'b');
    // A second name for the same 70,000 bytes, which must not be added twice.
    QVERIFY(::link((folder + "/deeper/b").c_str(), (folder + "/b-again").c_str()) == 0);
    QVERIFY(::symlink("a", (folder + "/link").c_str()) == 0);
    const auto examined = Tarnwick::ScanOptions::defaultStatPath(root);
    QVERIFY(examined);
    Tarnwick::ScanSession session(Tarnwick::ScanRoot::folder(root),
                                  Tarnwick::ScanOptions(Tarnwick::ScanScope(root, examined->identity.device)),
                                  Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(),
                                  std::nullopt);
    const auto outcome = session.result().get();
    QVERIFY(outcome && outcome->tree);
    // Unchanged, the measure is the scan's figure: files, links and a file of two links once.
    const uint64_t scanned = outcome->tree->size(*outcome->tree->nodeAtPath(folder)).allocated;
    const FolderOnDisk unchanged = liveFolderOnDisk(folder);
    QCOMPARE(unchanged.finding, Finding::nothing);
    QCOMPARE(unchanged.allocated, std::optional(scanned));
    // Grown by a file, it measures what it holds now.
    std::ofstream(folder + "/deeper/new") << std::string(200000, 'n');
    struct stat added {};
    QVERIFY(::stat((folder + "/deeper/new").c_str(), &added) == 0);
    // st_blocks counts units of 512 bytes whatever the filesystem's block size. With plain
    // 4096-byte blocks, 200,000 bytes take 49 blocks, which is 392 units or 200,704 bytes.
    QCOMPARE(liveFolderOnDisk(folder).allocated, std::optional(scanned + uint64_t(added.st_blocks) * 512));
}
