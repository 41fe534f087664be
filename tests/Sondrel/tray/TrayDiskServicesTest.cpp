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

constexpr int cannotMount = 77;

void makeFolder(const std::string& path) { QVERIFY(::mkdir(path.c_str(), 0755) == 0); }
void makeFile(const std::string& path) { std::ofstream(path) << "x"; }

void installGuard() { QVERIFY(Tarnwick::MaterializationGuard::install().has_value()); }

// Mounts something inside `folder` in a mount namespace of a child process of its own, and asks the
// folder check there. The answer, or cannotMount with nothing checked.
int checkWithMount(const std::string& folder, const std::function<int()>& mount) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount() != 0)
            ::_exit(cannotMount);
        ::_exit(liveFolderHoldsCloudOnDisk(folder) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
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

void TrayDiskServicesTest::folderCheckNeedsTheGuard() {
    QTemporaryDir temp;
    const Tarnwick::IoPolicy policy = Tarnwick::IoPolicy::system();
    policy.set(Tarnwick::IoPolicy::materializeDatalessFiles, Tarnwick::IoPolicy::processScope, 0);
    QVERIFY(liveFolderHoldsCloudOnDisk(temp.path().toStdString()));
    installGuard();
    QVERIFY(!liveFolderHoldsCloudOnDisk(temp.path().toStdString()));
}

void TrayDiskServicesTest::folderCheckOfAnOrdinaryFolder() {
    installGuard();
    QTemporaryDir temp;
    const std::string folder = temp.path().toStdString() + "/folder";
    makeFolder(folder);
    makeFolder(folder + "/deeper");
    makeFile(folder + "/deeper/file");
    QVERIFY(::symlink("/", (folder + "/link-to-root").c_str()) == 0); // never followed
    QVERIFY(::symlink("/nowhere", (folder + "/dangling").c_str()) == 0);
    QVERIFY(!liveFolderHoldsCloudOnDisk(folder));
    QVERIFY(liveFolderHoldsCloudOnDisk(folder + "/gone"));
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
    if (tmpfs == cannotMount) QSKIP("mounting is not permitted here");
    QCOMPARE(tmpfs, 1);
    const int bind = checkWithMount(folder, [&] {
        return ::mount(sibling.c_str(), (folder + "/drive").c_str(), nullptr, MS_BIND, nullptr);
    });
    QCOMPARE(bind, 1);
    // The folder's own sibling, holding no mount, is fine in the same namespace.
    QCOMPARE(checkWithMount(sibling, [&] {
                 return ::mount("velorin-test", (folder + "/drive").c_str(), "tmpfs", 0, nullptr);
             }),
             0);
}
