/*
 * Checks which paths and devices a scan may enter, and the defaults that scan options take from
 * the running system. Decisions are compared with tables of paths, and the decisions prepared per
 * folder are held to the plain ones over many combinations. Startup-disk scopes come from fixed
 * mount tables and, in places, a scripted device lookup, which makes those results independent of
 * the machine. The options tests ask the real system instead.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <thread>

#include "EngineFixture.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanScope.h"

using Tarnwick::MountEntry;
using Tarnwick::ScanScope;
using Tarnwick::ScopeDecision;
using Tarnwick::StartupDiskTable;
using TestSupport::FixedMountTable;

TEST(ScanScope, DecisionsInOrder) {
    // The arguments are the root, the allowed devices, the prefixes that count as outside, and the
    // user's exclusions. "/a/mine/" is given with a slash and still has to match "/a/mine".
    ScanScope scope("/a", {1}, {"/a/skip"}, {"/a/mine/", "/a/skip/kept"});
    // Matching goes by whole path components: "/ab" is not below "/a", "/a/mineral" not below
    // "/a/mine", and "/a/skipper" not below "/a/skip".
    const struct {
        const char* path;
        int32_t device;
        ScopeDecision decision;
    } cases[] = {
        {"/a", 1, ScopeDecision::include},
        {"/a/b", 1, ScopeDecision::include},
        {"/ab", 1, ScopeDecision::outsideScope},
        {"/a/mine", 1, ScopeDecision::excludedByUser},
        {"/a/mine/x", 2, ScopeDecision::excludedByUser}, // excluded wins over another device
        {"/a/mineral", 1, ScopeDecision::include},
        {"/a/b", 2, ScopeDecision::outsideScope},
        {"/a/skip/x", 1, ScopeDecision::outsideScope},
        {"/a/skip/kept", 1, ScopeDecision::excludedByUser}, // and over an excluded prefix
        {"/a/skipper", 1, ScopeDecision::include},
        {"a/b", 1, ScopeDecision::outsideScope},
    };
    for (const auto& c : cases) EXPECT_EQ(scope.decision(c.path, c.device), c.decision) << c.path;
}

TEST(ScanScope, RootSlashAndExclusionSlash) {
    ScanScope root("/", 1);
    EXPECT_EQ(root.decision("/anything", 1), ScopeDecision::include);
    EXPECT_EQ(root.decision("relative", 1), ScopeDecision::outsideScope);
    root.userExclusions = {"/"};
    // Device 7 is not allowed, yet the answer is the user's exclusion, since that is decided
    // first.
    EXPECT_EQ(root.decision("/anything", 7), ScopeDecision::excludedByUser);
}

// A folder's decisions, worked out once, are the decisions for each of its entries' paths: folders
// above, at and below the root, exclusions and prefixes beside, at and below the folder (one not
// normalised), names that match one of them, and names no file system gives.
TEST(ScanScope, FolderDecisionsAreThePathDecisions) {
    // Of the devices tried below (1, 2 and 3) this scope refuses 2; the other two scopes allow 1
    // alone.
    ScanScope deep("/r", {1, 3}, {"/r/a/skip", "/r/a/b/deeper", "/proc"}, {});
    // The constructor would store "/r/a/raw"; pushing into the field keeps the slash, so both ways
    // of deciding meet the raw form.
    deep.excludedPrefixes.push_back("/r/a/raw/"); // as a caller may set it
    ScanScope whole("/", {1}, {"/proc", "/r"}, {});
    const std::vector<ScanScope> scopes{deep, whole, ScanScope("/r/a", 1)};
    // These are passed with each decision; the scopes themselves hold no user exclusions.
    const std::vector<std::vector<std::string>> exclusionSets{
        {}, {"/r/a/mine", "/r/a"}, {"/r/a/mine", "/r/a/b/c"}, {"/"}, {"/r/a/x/"}};
    const std::vector<std::string> folders{"/", "/r", "/r/", "/r/a", "/r/a/b", "/r/a/x", "/ra", "/proc", "/r/a/skip"};
    const std::vector<std::string> names{"a", "r", "b", "mine", "skip", "skipper", "raw", "x", "proc", "c",
                                         "", "b/c", "b/deeper", "a/b", "x/"};
    for (size_t s = 0; s < scopes.size(); ++s) {
        for (const std::vector<std::string>& exclusions : exclusionSets) {
            for (const std::string& folder : folders) {
                // One object answers for every name and device of its folder, so anything carried
                // over wrongly from an earlier call shows up as a mismatch.
                ScanScope::FolderDecisions decisions(scopes[s], folder, exclusions);
                // "/" and "/r/" already end in a slash; adding another would ask about "//a"
                // instead of "/a".
                const std::string base = folder.ends_with('/') ? folder : folder + "/";
                for (const std::string& name : names) {
                    // Device 1 is asked again after 2 and 3: its answer must not depend on the
                    // device asked before it.
                    for (const int32_t device : {1, 2, 3, 1}) {
                        // This runs 3 x 5 x 9 x 15 x 4 = 8100 times, so the failure text has to
                        // name the combination.
                        EXPECT_EQ(decisions.decision(name, device), scopes[s].decision(base + name, device, exclusions))
                            << "scope " << s << ", " << exclusions.size() << " exclusions, " << base + name
                            << ", device " << device;
                    }
                }
            }
        }
    }
}

TEST(ScanScope, ConstructorsNormalise) {
    const ScanScope folder("/x//y/", 4);
    EXPECT_EQ(folder.rootPath, "/x/y");
    EXPECT_EQ(folder.allowedDevices, (std::set<int32_t>{4}));
    const ScanScope full("/x/./y", {1, 2}, {"/x/y/z/"}, {"/kept/as/given/"});
    EXPECT_EQ(full.excludedPrefixes, (std::vector<std::string>{"/x/y/z"}));
    // Unlike the root and the excluded prefixes, user exclusions are stored as given; their slash
    // is dealt with when a decision is made.
    EXPECT_EQ(full.userExclusions, (std::vector<std::string>{"/kept/as/given/"}));
    // Equal because the paths agree once normalised and the devices are a set, in which {1, 2} and
    // {2, 1} are the same.
    EXPECT_EQ(full, ScanScope("/x/y", {2, 1}, {"/x/y/z"}, {"/kept/as/given/"}));
}

TEST(ScanScope, StartupDiskOfASplitVolumeSystem) {
    FixedMountTable mounts({{"/", 1, "apfs", true, "/dev/disk1s1", "/"},
                            {"/System/Volumes/Data", 2, "apfs", true, "/dev/disk1s2", "/"},
                            {"/Volumes/Backup", 3, "apfs", true, "/dev/disk2s1", "/"}});
    const ScanScope scope = ScanScope::startupDisk(mounts, StartupDiskTable::splitVolumeTable());
    EXPECT_EQ(scope.rootPath, "/");
    EXPECT_EQ(scope.allowedDevices, (std::set<int32_t>{1, 2}));
    // Path and device are judged separately. Device 2 is allowed, so /Users on it is included, but
    // the place where that volume is mounted is an excluded prefix, which keeps its content from
    // being taken in a second time.
    EXPECT_EQ(scope.decision("/System/Volumes/Data/Users", 2), ScopeDecision::outsideScope);
    EXPECT_EQ(scope.decision("/Users", 1), ScopeDecision::include);
    EXPECT_EQ(scope.decision("/Users", 2), ScopeDecision::include);
    EXPECT_EQ(scope.decision("/Volumes/Backup/x", 3), ScopeDecision::outsideScope);
}

TEST(ScanScope, StartupDiskOnLinux) {
    FixedMountTable mounts({{"/", 1, "ext4", true, "/dev/sda2", "/"},
                            {"/home", 2, "btrfs", true, "/dev/sda3", "/"},
                            {"/tmp", 3, "tmpfs", true, "tmpfs", "/"},
                            {"/var", 4, "nfs", false, "server:/var", "/"},
                            {"/media/usb", 5, "vfat", true, "/dev/sdb1", "/"}});
    const ScanScope scope = ScanScope::startupDisk(mounts);
    // Of the five mounts, "/" and "/home" lend their devices; the tmpfs, the NFS mount and the
    // disk under /media do not.
    EXPECT_EQ(scope.allowedDevices, (std::set<int32_t>{1, 2}));
    EXPECT_EQ(scope.decision("/home/me", 2), ScopeDecision::include);
    // Each path is asked with device 1, which is allowed, so the path alone has to rule it out.
    for (const char* path : {"/proc/1", "/sys/x", "/dev/sda", "/run/user", "/mnt/x", "/media/usb", "/net/h", "/.snapshots/1"}) {
        EXPECT_EQ(scope.decision(path, 1), ScopeDecision::outsideScope) << path;
    }
}

// A mount table that cannot be read, or that lacks "/", must not leave the scope without the
// device of "/": the scan would then keep nothing but the root and call itself complete.
TEST(ScanScope, StartupDiskWithoutARootMountStillAllowsTheRootDevice) {
    // Plays the part of the device lookup: "/" is on device 9 and no other path has one.
    const auto rootDevice = [](const std::string& path) -> std::optional<int32_t> {
        return path == "/" ? std::optional<int32_t>(9) : std::nullopt;
    };
    const FixedMountTable unreadable({});
    EXPECT_EQ(ScanScope::startupDisk(unreadable, StartupDiskTable::linuxTable(), rootDevice).allowedDevices,
              (std::set<int32_t>{9}));
    const FixedMountTable withoutRoot({{"/home", 2, "ext4", true, "/dev/sda3", "/"}});
    // The lookup adds to what the table gives: 2 comes from /home and 9 from "/".
    EXPECT_EQ(ScanScope::startupDisk(withoutRoot, StartupDiskTable::linuxTable(), rootDevice).allowedDevices,
              (std::set<int32_t>{2, 9}));
    const auto nothing = [](const std::string&) { return std::optional<int32_t>(); };
    // With neither a mount nor a lookup result the set stays empty; no device is made up.
    EXPECT_TRUE(ScanScope::startupDisk(unreadable, StartupDiskTable::linuxTable(), nothing).allowedDevices.empty());
    // The real system's "/" can always be examined.
    EXPECT_FALSE(ScanScope::startupDisk(unreadable).allowedDevices.empty());
}

TEST(ScanOptions, DefaultsOfTheRunningSystem) {
    const Tarnwick::ScanOptions options(ScanScope("/tmp", 1));
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // The default follows the processors this process may run on, not those in the machine: pinned
    // to 2 of 16, it gets 2 workers.
    EXPECT_EQ(options.workerCount, CPU_COUNT(&allowed));
    EXPECT_TRUE(options.classifier);
    EXPECT_TRUE(options.mounts);
    EXPECT_TRUE(options.installGuard());
    EXPECT_EQ(options.scope.rootPath, "/tmp");
}

TEST(ScanOptions, DefaultPathExaminer) {
    const auto root = Tarnwick::ScanOptions::defaultStatPath("/");
    ASSERT_TRUE(root);
    // "/" has no last component, so the path itself serves as the name.
    EXPECT_EQ(root->name, "/");
    EXPECT_EQ(root->kind, Tarnwick::EntryKind::directory);
    EXPECT_EQ(root->logicalSize, 0u);
    const auto folder = Tarnwick::ScanOptions::defaultStatPath("/usr/bin/");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->name, "bin");
    EXPECT_FALSE(Tarnwick::ScanOptions::defaultStatPath("/no/such/path/here"));
    // A link left by an earlier run would make symlink fail with EEXIST, hence the unlink before
    // it.
    const std::string link = testing::TempDir() + "/velorin-dangling-link";
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink("/no/such/target", link.c_str()), 0);
    const auto dangling = Tarnwick::ScanOptions::defaultStatPath(link);
    ::unlink(link.c_str());
    ASSERT_TRUE(dangling);
    // The link itself is described. Following it would find no target and give nothing, as for the
    // missing path above.
    EXPECT_EQ(dangling->kind, Tarnwick::EntryKind::symlink);
}
