#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/BulkAttributeLister.h"
#include "Tarnwick/scan/FolderHandle.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"

using Tarnwick::FolderHandle;
using Tarnwick::FolderLocation;
using Tarnwick::ListedEntries;
using Tarnwick::ListingError;
using Tarnwick::ScanIssue;
using Tarnwick::ScanOptions;
using Tarnwick::ScanResult;
using Tarnwick::ScanRoot;
using Tarnwick::ScanScope;
using Tarnwick::ScanSession;
using Tarnwick::ScanTree;

namespace {

// Lists with the real bulk lister and runs `afterListing` once a chosen folder has been listed,
// before the scan goes on to the folders below it. Hands back open folders only where allowed.
class SwappingLister final : public Tarnwick::DirectoryLister {
public:
    SwappingLister(std::string trigger, std::function<void()> afterListing, bool keepsFoldersOpen)
        : trigger_(std::move(trigger)), afterListing_(std::move(afterListing)), keepsFoldersOpen_(keepsFoldersOpen) {}

    Tarnwick::Listing list(const std::string& path, Tarnwick::FinalLink finalLink) const override {
        return inner_.list(path, finalLink);
    }
    std::expected<void, ListingError> listAt(const FolderLocation& folder, ListedEntries& into,
                                             std::shared_ptr<const FolderHandle>* opened) const override {
        const bool isRoot = folder.finalLink == Tarnwick::FinalLink::follow;
        auto listed = inner_.listAt(folder, into, keepsFoldersOpen_ || isRoot ? opened : nullptr);
        if (folder.path == trigger_) std::call_once(once_, afterListing_);
        return listed;
    }

private:
    Tarnwick::BulkAttributeLister inner_;
    std::string trigger_;
    std::function<void()> afterListing_;
    bool keepsFoldersOpen_;
    mutable std::once_flag once_;
};

ScanResult scan(const std::string& root, std::shared_ptr<const Tarnwick::DirectoryLister> lister) {
    auto device = ScanScope::listedDeviceOf(root);
    EXPECT_TRUE(device);
    ScanOptions options(ScanScope(root, device.value_or(0)));
    options.workerCount = 2;
    ScanSession session(ScanRoot::folder(root), std::move(options), std::move(lister),
                        std::make_shared<Tarnwick::SystemScanClock>(), std::nullopt);
    auto outcome = session.result().get();
    EXPECT_TRUE(outcome);
    return outcome ? std::move(*outcome) : ScanResult{};
}

bool holdsNameStartingWith(const ScanTree& tree, const std::string& prefix) {
    for (int32_t node = 0; node < tree.nodeCount(); ++node)
        if (std::string(tree.name(node)).starts_with(prefix)) return true;
    return false;
}

// root/a/x/own-*, and outside/x/foreign-*: the folder a link put in a's place would lead to.
struct SwapFixture {
    TempFolder temp;
    std::string root = temp.folder("root");
    std::string outside = temp.folder("outside");

    SwapFixture() {
        for (const std::string& base : {root + "/a", root + "/a/x", outside + "/x"}) ::mkdir(base.c_str(), 0755);
        for (int i = 0; i < 3; ++i) temp.file("root/a/x/own-" + std::to_string(i), 10);
        for (int i = 0; i < 20; ++i) temp.file("outside/x/foreign-" + std::to_string(i), 1000);
    }
    // Moves a aside and puts a link to the outside folder in its place.
    void swap() const {
        ASSERT_EQ(::rename((root + "/a").c_str(), (root + "/a-moved").c_str()), 0);
        ASSERT_EQ(::symlink(outside.c_str(), (root + "/a").c_str()), 0);
    }
};

// Removes a chain of one-folder levels below `folder` by descriptors: its paths are too long for
// a removal by path.
void removeChain(int folder, const std::string& name) {
    const int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next >= 0) {
        removeChain(next, name);
        ::unlinkat(next, "bottom", 0);
        ::close(next);
    }
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

} // namespace

// Folder a is listed, then swapped for a link before a/x is listed. a/x is opened from the a that
// was listed, never through the link: the foreign files are not counted.
TEST(SwappedFolder, AFolderSwappedAfterItsListingIsNotFollowed) {
    SwapFixture fixture;
    auto lister = std::make_shared<SwappingLister>(fixture.root + "/a", [&] { fixture.swap(); }, true);
    const ScanResult result = scan(fixture.root, lister);
    ASSERT_TRUE(result.tree);
    EXPECT_FALSE(holdsNameStartingWith(*result.tree, "foreign-"));
    EXPECT_TRUE(holdsNameStartingWith(*result.tree, "own-"));
    EXPECT_TRUE(result.completed);
}

// Where a folder's parent was not kept open, it is reached from the root without following any
// link on the way: the link standing where a was makes a/x a vanished folder.
TEST(SwappedFolder, AFolderReachedFromTheRootThroughASwappedParentVanishes) {
    SwapFixture fixture;
    auto lister = std::make_shared<SwappingLister>(fixture.root + "/a", [&] { fixture.swap(); }, false);
    const ScanResult result = scan(fixture.root, lister);
    ASSERT_TRUE(result.tree);
    EXPECT_FALSE(holdsNameStartingWith(*result.tree, "foreign-"));
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0], (ScanIssue{fixture.root + "/a/x", ListingError::vanished()}));
}

// On a real tree whose folder a is swapped with a link again and again while it is scanned, no
// scan ever counts a file of the folder the link leads to.
TEST(SwappedFolder, ChurnOnARealTreeNeverBringsForeignFiles) {
    TempFolder temp;
    const std::string root = temp.folder("root");
    const std::string outside = temp.folder("outside");
    for (int i = 0; i < 40; ++i) {
        const std::string sub = "/s" + std::to_string(i);
        ::mkdir((root + "/a").c_str(), 0755);
        ::mkdir((root + "/a" + sub).c_str(), 0755);
        ::mkdir((outside + sub).c_str(), 0755);
        for (int k = 0; k < 5; ++k) {
            temp.file("root/a" + sub + "/own-" + std::to_string(k));
            temp.file("outside" + sub + "/foreign-" + std::to_string(k));
        }
    }
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        const std::string a = root + "/a", moved = root + "/a-moved";
        while (!done) {
            ::rename(a.c_str(), moved.c_str());
            ::symlink(outside.c_str(), a.c_str());
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            ::unlink(a.c_str());
            ::rename(moved.c_str(), a.c_str());
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    int foreignScans = 0;
    for (int round = 0; round < 30; ++round) {
        const ScanResult result = scan(root, Tarnwick::AdaptiveLister::standard());
        if (result.tree && holdsNameStartingWith(*result.tree, "foreign-")) ++foreignScans;
    }
    done = true;
    swapper.join();
    EXPECT_EQ(foreignScans, 0);
}

// A chain of folders whose path is many times the system's limit is listed to its end, each
// folder opened from the one above it.
TEST(SwappedFolder, ADeepChainIsListedToItsEnd) {
    TempFolder temp;
    const std::string root = temp.folder("root");
    const std::string name(100, 'd');
    int current = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    constexpr int depth = 300;
    for (int level = 0; level < depth; ++level) {
        ASSERT_EQ(::mkdirat(current, name.c_str(), 0755), 0);
        const int next = ::openat(current, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        ASSERT_GE(next, 0);
        current = next;
    }
    const int file = ::openat(current, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "12345", 5), 5);
    ::close(file);
    ::close(current);

    const ScanResult result = scan(root, Tarnwick::AdaptiveLister::standard());
    const int top = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    removeChain(top, name);
    ::close(top);
    ASSERT_TRUE(result.tree);
    EXPECT_TRUE(result.completed);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_EQ(result.tree->nodeCount(), depth + 2);
    EXPECT_EQ(result.tree->size(0).logical, 5u);
}
