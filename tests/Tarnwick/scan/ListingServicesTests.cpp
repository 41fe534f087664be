#include <cerrno>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "Tarnwick/classify/FakeTypeDatabase.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/scan/PackageDetector.h"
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
    return IoPolicy{
        .set =
            [current, refusal](int, int, int policy) {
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
    EXPECT_FALSE(MaterializationGuard::isInstalled(fakePolicy(current)));
    IoPolicy failingRead = fakePolicy(current);
    failingRead.get = [](int, int) {
        errno = EINVAL;
        return -1;
    };
    EXPECT_FALSE(MaterializationGuard::isInstalled(failingRead));
}

TEST(MaterializationGuard, InstallsOnThisSystem) {
    EXPECT_TRUE(MaterializationGuard::install().has_value());
    EXPECT_TRUE(MaterializationGuard::isInstalled());
}

TEST(PackageDetector, KnowsTheDataFileExtensionsInAnyCase) {
    const PackageDetector detector({"App", "app", "BUNDLE"}, nullptr);
    EXPECT_EQ(detector.extensions, (PackageDetector::Extensions{"app", "bundle"}));
    for (const char* name : {"Safari.app", "Safari.APP", "x.Bundle", "a.b.app"}) EXPECT_TRUE(detector.isPackage(name)) << name;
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
    EXPECT_EQ(types->asked(), (std::vector<std::string>{"Pkgdir", "txt", "unknown"}));
    for (const char* name : {".hidden", "plain", "ends."}) EXPECT_FALSE(detector.isPackage(name));
    EXPECT_EQ(types->questions, 3);
}

TEST(PackageDetector, ReadsOnlyTheDataFileForm) {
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

TEST(SystemMountTable, ReadsMountsWithDecodedPathsAndSkipsUnreachableOnes) {
    TempFolder temp;
    const std::string spaced = temp.folder("My Disk");
    const std::string table = temp / "mountinfo";
    std::ofstream(table) << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         << "30 22 0:40 / " << temp.path() << "/My\\040Disk rw - nfs4 server:/export\\040x rw\n"
                         << "31 22 0:41 / " << temp.path() << "/gone rw - tmpfs tmpfs rw\n"
                         << "32 22 8:1 /home/x/data " << temp.path() << " rw master:3 - ext4 /dev/sda1 rw\n";
    const std::vector<MountEntry> mounts = Tarnwick::SystemMountTable(table).mounts();
    ASSERT_EQ(mounts.size(), 3u);
    struct stat root{}, disk{}, folder{};
    ::lstat("/", &root);
    ::lstat(spaced.c_str(), &disk);
    ::lstat(temp.path().c_str(), &folder);
    EXPECT_EQ(mounts[0], (MountEntry{"/", Tarnwick::encodedDevice(root.st_dev), "ext4", true, "/dev/sda1", "/"}));
    EXPECT_EQ(mounts[1], (MountEntry{spaced, Tarnwick::encodedDevice(disk.st_dev), "nfs4", false, "server:/export x", "/"}));
    EXPECT_EQ(mounts[2], (MountEntry{temp.path(), Tarnwick::encodedDevice(folder.st_dev), "ext4", true, "/dev/sda1",
                                     "/home/x/data"}));
}

TEST(SystemMountTable, AnUnreadableTableGivesNoMounts) {
    EXPECT_TRUE(Tarnwick::SystemMountTable("/nonexistent/mountinfo").mounts().empty());
}

TEST(SystemMountTable, ThisProcessHasARoot) {
    const auto mounts = Tarnwick::SystemMountTable{}.mounts();
    struct stat root{};
    ::lstat("/", &root);
    bool found = false;
    for (const MountEntry& mount : mounts) found |= mount.path == "/" && mount.device == Tarnwick::encodedDevice(root.st_dev);
    EXPECT_TRUE(found);
}
