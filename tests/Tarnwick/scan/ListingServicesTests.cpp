/*
 * Checks the services a listing leans on: the process I/O policy, package detection by file
 * extension, the mount table reader and the startup disk's scope built from it. Fakes replace the
 * policy calls and the type database, and text written to a temporary folder replaces the kernel's
 * mount table. Some tests use the real policy, data file or mounts instead, so their outcome
 * depends on the machine as well as on the code.
 */
#include <cerrno>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "Tarnwick/classify/FakeTypeDatabase.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/scan/PackageDetector.h"
#include "Tarnwick/scan/ScanScope.h"
#include "Tarnwick/scan/SystemMountTable.h"

using Tarnwick::IoPolicy;
using Tarnwick::MaterializationGuard;
using Tarnwick::MaterializationGuardError;
using Tarnwick::MountEntry;
using Tarnwick::PackageDetector;
using Tarnwick::TypeConformance;
using Tarnwick::testing::FakeTypeDatabase;

namespace {

// A policy that remembers what was set, or refuses with an error number.
IoPolicy fakePolicy(std::shared_ptr<int> current, int refusal = 0) {
    // Both lambdas hold the same shared int, so the caller can read what was set, and a second
    // fake made over the same pointer sees the state the first one left.
    return IoPolicy{
        .set =
            [current, refusal](int, int, int policy) {
                // Keeps the C convention of errno plus -1, and leaves the stored policy as it was.
                if (refusal != 0) {
                    errno = refusal;
                    return -1;
                }
                *current = policy;
                return 0;
            },
        .get = [current](int, int) { return *current; },
    };
}

} // namespace

TEST(MaterializationGuard, InstallsTheOffPolicy) {
    // The start value has to differ from materializationOff, or the first isInstalled check below
    // would already be true.
    const auto current = std::make_shared<int>(0);
    const IoPolicy policy = fakePolicy(current);
    EXPECT_FALSE(MaterializationGuard::isInstalled(policy));
    EXPECT_TRUE(MaterializationGuard::install(policy).has_value());
    EXPECT_EQ(*current, IoPolicy::materializationOff);
    EXPECT_TRUE(MaterializationGuard::isInstalled(policy));
    EXPECT_TRUE(MaterializationGuard::install(policy).has_value()); // again: same policy
}

TEST(MaterializationGuard, ReportsAFailedPolicyCall) {
    const auto current = std::make_shared<int>(0);
    const auto installed = MaterializationGuard::install(fakePolicy(current, EPERM));
    EXPECT_EQ(installed, std::unexpected(MaterializationGuardError{EPERM}));
    // A fresh fake without a refusal reads the same int, still 0, so a refused install does not
    // show up as installed.
    EXPECT_FALSE(MaterializationGuard::isInstalled(fakePolicy(current)));
    IoPolicy failingRead = fakePolicy(current);
    // Here -1 from get means a failed read and not a policy, so isInstalled has to answer false.
    failingRead.get = [](int, int) {
        errno = EINVAL;
        return -1;
    };
    EXPECT_FALSE(MaterializationGuard::isInstalled(failingRead));
}

TEST(MaterializationGuard, InstallsOnThisSystem) {
    // No fake is passed, so these calls reach the system's own policy.
    EXPECT_TRUE(MaterializationGuard::install().has_value());
    EXPECT_TRUE(MaterializationGuard::isInstalled());
}

TEST(PackageDetector, KnowsTheDataFileExtensionsInAnyCase) {
    // The constructor folds case and drops duplicates: App, app and BUNDLE become app and bundle.
    // With a null type database this list alone decides.
    const PackageDetector detector({"App", "app", "BUNDLE"}, nullptr);
    EXPECT_EQ(detector.extensions, (PackageDetector::Extensions{"app", "bundle"}));
    for (const char* name : {"Safari.app", "Safari.APP", "x.Bundle", "a.b.app"}) EXPECT_TRUE(detector.isPackage(name)) << name;
    // Only the part after the last dot counts, and it needs a name before it: .app has none,
    // "Safari." has an empty extension, and Safari.app.zip ends in zip.
    for (const char* name : {"app", ".app", "Safari.", "Safari.apps", "Safari.app.zip"})
        EXPECT_FALSE(detector.isPackage(name)) << name;
}

TEST(PackageDetector, AsksTheTypeDatabaseOnlyForRealExtensions) {
    auto types = std::make_shared<FakeTypeDatabase>();
    types->declare("Pkgdir", "x/package-dir", {TypeConformance::package});
    types->declare("txt", "text/plain", {TypeConformance::text});
    const PackageDetector detector({"app"}, types);
    EXPECT_TRUE(detector.isPackage("Thing.Pkgdir"));
    EXPECT_FALSE(detector.isPackage("notes.txt"));
    EXPECT_FALSE(detector.isPackage("a.unknown"));
    EXPECT_TRUE(detector.isPackage("Tool.app")); // listed in the data file: the database is not asked
    // The database is asked once per name and with the extension as written: Pkgdir keeps its
    // capital, although the data file's own list is matched without regard to case.
    EXPECT_EQ(types->asked(), (std::vector<std::string>{"Pkgdir", "txt", "unknown"}));
    for (const char* name : {".hidden", "plain", "ends."}) EXPECT_FALSE(detector.isPackage(name));
    // Still 3, because a leading dot only, no dot or a trailing dot leaves no extension to ask
    // about.
    EXPECT_EQ(types->questions, 3);
}

TEST(PackageDetector, ReadsOnlyTheDataFileForm) {
    // Anything but an object with an array of strings under "extensions" gives an empty set, not
    // an error. One wrong element spoils the whole list: ["a",1] yields nothing rather than a.
    // Truncated and empty text end the same way.
    const struct {
        const char* text;
        PackageDetector::Extensions expected;
    } cases[] = {
        {R"({"extensions":["App","app"]})", {"app"}},
        {R"({"extensions":["a","b"],"note":1})", {"a", "b"}},
        {R"({"extensions":[]})", {}},
        {R"({"extensions":["a",1]})", {}},
        {R"({"extensions":"app"})", {}},
        {R"(["app"])", {}},
        {R"({"other":["app"]})", {}},
        {R"({"extensions":["app")", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PackageDetector::fromData(c.text, nullptr).extensions, c.expected) << c.text;
}

TEST(PackageDetector, TheShippedDataFileKnowsApplicationBundles) {
    const PackageDetector detector = PackageDetector::fromResource();
    EXPECT_TRUE(detector.isPackage("Preview.app"));
    EXPECT_FALSE(detector.isPackage("photos.d"));
    // The shared MIME database declares no package types.
    EXPECT_FALSE(detector.isPackage("archive.zip"));
}

// The table is read without examining any mount point: a dead network mount anywhere must not
// stall the start of every scan. A mount point that does not exist is therefore still listed, and
// devices are the table's own.
TEST(SystemMountTable, ReadsMountsWithDecodedPathsAndTouchesNoMountPoint) {
    TempFolder temp;
    const std::string spaced = temp.folder("My Disk");
    const std::string table = temp / "mountinfo";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the table is read. Optional fields such as shared:1 and master:3 may be absent, so the file
    // system type and the source have to be located from the lone dash.
    std::ofstream(table) << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         << "30 22 0:40 / " << temp.path() << "/My\\040Disk rw - nfs4 server:/export\\040x rw\n"
                         << "31 22 0:41 / " << temp.path() << "/gone rw - nfs4 deadserver:/x rw\n"
                         << "32 22 8:1 /home/x/data " << temp.path() << " rw master:3 - ext4 /dev/sda1 rw\n";
    const std::vector<MountEntry> mounts = Tarnwick::SystemMountTable(table).mounts();
    ASSERT_EQ(mounts.size(), 4u);
    const int32_t sda1 = Tarnwick::encodedDevice(8, 1);
    EXPECT_EQ(mounts[0], (MountEntry{"/", sda1, "ext4", true, "/dev/sda1", "/", 22}));
    // \040 is the octal escape for a space. It is decoded in the source as well as in the mount
    // path: server:/export\040x becomes "server:/export x".
    EXPECT_EQ(mounts[1], (MountEntry{spaced, Tarnwick::encodedDevice(0, 40), "nfs4", false, "server:/export x", "/", 30}));
    EXPECT_EQ(mounts[2],
              (MountEntry{temp / "gone", Tarnwick::encodedDevice(0, 41), "nfs4", false, "deadserver:/x", "/", 31}));
    // The fourth field, /home/x/data, is the part of the file system that is mounted. It is kept
    // apart from the mount path, and the device equals that of the first mount.
    EXPECT_EQ(mounts[3], (MountEntry{temp.path(), sda1, "ext4", true, "/dev/sda1", "/home/x/data", 32}));
}

// On btrfs the device the mount table shows is not the one files of a subvolume carry. The
// startup disk's scope must still allow what the scan lists: the mount is recognised by its ID.
TEST(SystemMountTable, StartupDiskAllowsTheListedDeviceWhenTheTableShowsAnother) {
    struct statx root {};
    ASSERT_EQ(::statx(AT_FDCWD, "/", AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &root), 0);
    // The kernel sets this mask bit only when it has filled in stx_mnt_id, so the ID may be used
    // only after this check.
    if (!(root.stx_mask & STATX_MNT_ID)) GTEST_SKIP() << "this kernel reports no mount IDs";
    const int32_t listed = Tarnwick::encodedDevice(root.stx_dev_major, root.stx_dev_minor);
    const int32_t shown = Tarnwick::encodedDevice(0, 4000);
    // If both numbers were equal, the two contains checks below would prove nothing.
    ASSERT_NE(listed, shown);
    TempFolder temp;
    const std::string table = temp / "mountinfo";
    // The first line carries the real mount ID of / and therefore matches. The second adds 100000
    // so that it misses the ID of whatever is mounted at /home.
    std::ofstream(table) << root.stx_mnt_id << " 1 0:4000 /@ / rw - btrfs /dev/sda2 rw\n"
                         << root.stx_mnt_id + 100000 << " 1 0:4000 /@home /home rw - btrfs /dev/sda2 rw\n";
    const auto scope = Tarnwick::ScanScope::startupDisk(Tarnwick::SystemMountTable(table));
    EXPECT_TRUE(scope.allowedDevices.contains(listed));
    EXPECT_TRUE(scope.allowedDevices.contains(shown));
    // /home is some other mount on this machine (or none): its ID does not match, so nothing of
    // it is taken but the table's device.
    EXPECT_EQ(scope.allowedDevices.size(), 2u);
    // The decision is made with the device that statx reports, not with the 0:4000 of the table.
    EXPECT_EQ(scope.decision("/usr/bin", listed), Tarnwick::ScopeDecision::include);
}

TEST(SystemMountTable, AnUnreadableTableGivesNoMounts) {
    EXPECT_TRUE(Tarnwick::SystemMountTable("/nonexistent/mountinfo").mounts().empty());
}

TEST(SystemMountTable, ThisProcessHasARoot) {
    const auto mounts = Tarnwick::SystemMountTable{}.mounts();
    struct statx root {};
    ASSERT_EQ(::statx(AT_FDCWD, "/", AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &root), 0);
    bool found = false;
    // Several mounts can be stacked on /, so path and ID have to match in the same entry.
    for (const MountEntry& mount : mounts)
        found |= mount.path == "/" && static_cast<uint64_t>(mount.mountID) == root.stx_mnt_id;
    EXPECT_TRUE(found);
}
