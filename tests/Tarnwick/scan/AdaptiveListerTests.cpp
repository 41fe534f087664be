/*
 * An AdaptiveLister stands in front of two listers: a primary, and a fallback used when the
 * primary answers unsupported. The tests check that the volume of such a folder, known by its
 * mount point, is remembered, so that later folders there go straight to the fallback. Scripted
 * listers answer with an entry carrying their own name and log the paths they are asked, which
 * shows both who answered and who was asked in vain. A fake mount table counts its lookups, and
 * the last two tests use the real file system.
 */
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "Tarnwick/scan/AdaptiveLister.h"

using Tarnwick::AdaptiveLister;
using Tarnwick::DirectoryLister;
using Tarnwick::FinalLink;
using Tarnwick::Listing;
using Tarnwick::ListedEntry;
using Tarnwick::ListingError;

namespace {

// Answers with a fixed failure or one entry named after the lister, and records the paths asked.
class ScriptedLister final : public DirectoryLister {
public:
    // Without a failure the lister succeeds on every path.
    explicit ScriptedLister(std::string name, std::optional<ListingError> failure = std::nullopt)
        : name_(std::move(name)), failure_(failure) {}

    Listing list(const std::string& path, FinalLink) const override {
        const std::lock_guard guard(lock_);
        // The path is logged before the failure is returned, so refused requests count as asked
        // too.
        paths_.push_back(path);
        if (failure_) return std::unexpected(*failure_);
        // The listing itself succeeds; its one failed entry merely carries the lister's name to
        // listedBy.
        return std::vector<ListedEntry>{ListedEntry::failed(name_, ListingError::vanished())};
    }

    // The copy is made while the lock is held, so a caller may read it while other threads are
    // still listing.
    std::vector<std::string> paths() const {
        const std::lock_guard guard(lock_);
        return paths_;
    }

private:
    std::string name_;
    std::optional<ListingError> failure_;
    // The lock and the log are mutable because list is const yet has to record its calls, possibly
    // from several threads at once.
    mutable std::mutex lock_;
    mutable std::vector<std::string> paths_;
};

// A successful listing must hold a failed entry first, as ScriptedLister's do: neither an empty
// listing nor a null failure is checked for here.
std::string listedBy(const Listing& listing) { return listing ? (*listing)[0].failure()->name : "failed"; }

// Mount points by path prefix; counts lookups.
struct FakeMounts {
    // A lookup matches the whole path, so each folder a test lists needs its own entry; a path
    // without one has no mount point.
    std::map<std::string, std::string> mountOf;
    // The counter is shared, so lookups made through a function handed to a lister show up in this
    // struct as well. It is atomic because one test looks up from several threads.
    std::shared_ptr<std::atomic<int>> lookups = std::make_shared<std::atomic<int>>(0);

    AdaptiveLister::MountPointOf function() const {
        // The table is copied into the function, which therefore does not depend on this struct
        // staying alive.
        return [table = mountOf, lookups = lookups](const std::string& path) -> std::optional<std::string> {
            ++*lookups;
            const auto found = table.find(path);
            if (found == table.end()) return std::nullopt;
            return found->second;
        };
    }
};

} // namespace

TEST(AdaptiveLister, SwitchesAVolumeToTheFallbackForGood) {
    auto primary = std::make_shared<ScriptedLister>("primary", ListingError::unsupported());
    auto fallback = std::make_shared<ScriptedLister>("fallback");
    const FakeMounts mounts{.mountOf = {{"/Volumes/Old/a", "/Volumes/Old"}, {"/Volumes/Old/b", "/Volumes/Old"}}};
    const AdaptiveLister lister(primary, fallback, mounts.function());

    EXPECT_EQ(listedBy(lister.list("/Volumes/Old/a", FinalLink::refuse)), "fallback");
    EXPECT_EQ(listedBy(lister.list("/Volumes/Old/b", FinalLink::refuse)), "fallback");
    // The primary saw the first folder alone: its refusal there settled the matter for
    // /Volumes/Old, and b went directly to the fallback.
    EXPECT_EQ(primary->paths(), std::vector<std::string>{"/Volumes/Old/a"});
    EXPECT_EQ(fallback->paths(), (std::vector<std::string>{"/Volumes/Old/a", "/Volumes/Old/b"}));
}

// Listing into reused room chooses the lister the same way.
TEST(AdaptiveLister, ListsIntoRoomWithTheSameChoice) {
    auto primary = std::make_shared<ScriptedLister>("primary", ListingError::unsupported());
    auto fallback = std::make_shared<ScriptedLister>("fallback");
    const FakeMounts mounts{.mountOf = {{"/Volumes/Old/a", "/Volumes/Old"}, {"/Volumes/Old/b", "/Volumes/Old"}}};
    const AdaptiveLister lister(primary, fallback, mounts.function());

    // The same room serves both folders without being cleared in between, so a size of 1 after the
    // second shows that its entry replaced the first one.
    Tarnwick::ListedEntries room;
    for (const std::string path : {"/Volumes/Old/a", "/Volumes/Old/b"}) {
        ASSERT_TRUE(lister.listInto(path, FinalLink::refuse, room).has_value());
        ASSERT_EQ(room.size(), 1u);
        EXPECT_EQ(room[0].failure()->name, "fallback");
    }
    EXPECT_EQ(primary->paths(), std::vector<std::string>{"/Volumes/Old/a"});

    // A new lister is needed here because the one above already sends this volume to the fallback
    // and would not ask its primary.
    const AdaptiveLister refusing(std::make_shared<ScriptedLister>("primary", ListingError::permissionDenied()), fallback,
                                  mounts.function());
    EXPECT_EQ(refusing.listInto("/Volumes/Old/a", FinalLink::refuse, room), std::unexpected(ListingError::permissionDenied()));
    // The room still held the fallback's entry from the loop, so a failed listing has to empty it
    // and not just leave it alone.
    EXPECT_TRUE(room.empty());
}

TEST(AdaptiveLister, PassesOtherFailuresOnWithoutFallingBack) {
    auto primary = std::make_shared<ScriptedLister>("primary", ListingError::permissionDenied());
    auto fallback = std::make_shared<ScriptedLister>("fallback");
    const FakeMounts mounts{.mountOf = {{"/a", "/"}}};
    const AdaptiveLister lister(primary, fallback, mounts.function());
    EXPECT_EQ(lister.list("/a", FinalLink::refuse), std::unexpected(ListingError::permissionDenied()));
    EXPECT_EQ(lister.list("/a", FinalLink::refuse), std::unexpected(ListingError::permissionDenied()));
    EXPECT_TRUE(fallback->paths().empty());
    // Both calls reached the primary: a denied permission says nothing about the volume, so
    // nothing may be remembered from it.
    EXPECT_EQ(primary->paths().size(), 2u);
}

TEST(AdaptiveLister, WithoutAMountPointFallsBackEachTime) {
    auto primary = std::make_shared<ScriptedLister>("primary", ListingError::unsupported());
    auto fallback = std::make_shared<ScriptedLister>("fallback");
    const FakeMounts mounts; // every lookup fails
    const AdaptiveLister lister(primary, fallback, mounts.function());
    EXPECT_EQ(listedBy(lister.list("/x/1", FinalLink::refuse)), "fallback");
    EXPECT_EQ(listedBy(lister.list("/x/2", FinalLink::refuse)), "fallback");
    EXPECT_EQ(primary->paths().size(), 2u); // nothing was remembered
}

TEST(AdaptiveLister, LooksUpMountPointsOnlyOnceAVolumeHasFallenBack) {
    auto primary = std::make_shared<ScriptedLister>("primary");
    auto fallback = std::make_shared<ScriptedLister>("fallback");
    const FakeMounts mounts{.mountOf = {{"/a", "/"}}};
    const AdaptiveLister lister(primary, fallback, mounts.function());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(listedBy(lister.list("/a", FinalLink::follow)), "primary");
    // Five listings caused no lookup at all. While no volume has fallen back there is nothing to
    // compare a mount point with, and the common case is spared the cost.
    EXPECT_EQ(*mounts.lookups, 0);
}

TEST(AdaptiveLister, OtherVolumesKeepThePrimaryLister) {
    auto unsupportedHere = std::make_shared<ScriptedLister>("primary", ListingError::unsupported());
    auto fallback = std::make_shared<ScriptedLister>("fallback");
    const FakeMounts mounts{.mountOf = {{"/net/a", "/net"}, {"/home/a", "/"}}};
    const AdaptiveLister first(unsupportedHere, fallback, mounts.function());
    EXPECT_EQ(listedBy(first.list("/net/a", FinalLink::refuse)), "fallback");
    // The primary is asked again for a folder of another volume.
    EXPECT_EQ(listedBy(first.list("/home/a", FinalLink::refuse)), "fallback");
    // This primary refuses everywhere, so both answers read "fallback"; only its log shows that
    // /home/a was tried on it and not written off along with /net.
    EXPECT_EQ(unsupportedHere->paths(), (std::vector<std::string>{"/net/a", "/home/a"}));
}

TEST(AdaptiveLister, ThreadsRacingToTheSameVolumeAllFallBack) {
    auto primary = std::make_shared<ScriptedLister>("primary", ListingError::unsupported());
    auto fallback = std::make_shared<ScriptedLister>("fallback");
    const FakeMounts mounts{.mountOf = {{"/v/a", "/v"}}};
    const AdaptiveLister lister(primary, fallback, mounts.function());
    std::atomic<int> fallbacks = 0;
    {
        // Leaving this scope joins the threads, so the counts below are read after the last
        // listing is done.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 50; ++i)
                    if (listedBy(lister.list("/v/a", FinalLink::refuse)) == "fallback") ++fallbacks;
            });
    }
    // Eight threads with 50 listings each make 400, and none may fail or be answered by the
    // primary.
    EXPECT_EQ(fallbacks, 400);
    // Several threads may ask the primary before the first refusal is remembered, but each at most
    // once, as its own refusal is on record by its next round. That makes 8 at most, against 400
    // if nothing were remembered.
    EXPECT_LE(primary->paths().size(), 8u);
}

TEST(AdaptiveLister, FindsTheMountPointOfARealPath) {
    EXPECT_EQ(AdaptiveLister::mountPoint("/"), "/");
    TempFolder temp;
    const auto mountPoint = AdaptiveLister::mountPoint(temp.path());
    ASSERT_TRUE(mountPoint.has_value());
    // Where the temporary folder is mounted depends on the machine, so only the relation is
    // checked: a mount point is a prefix of the paths below it.
    EXPECT_TRUE(temp.path().starts_with(*mountPoint));
    // A path that does not exist has no mount point, which the lister has to cope with as in the
    // test without one.
    EXPECT_EQ(AdaptiveLister::mountPoint(temp / "missing"), std::nullopt);
}

TEST(AdaptiveLister, StandardStackListsARealFolder) {
    TempFolder temp;
    temp.file("one");
    const auto listing = AdaptiveLister::standard()->list(temp.path(), FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->size(), 1u);
    // The entry must be a raw one: for a failed entry raw() would give no name to compare.
    EXPECT_EQ((*listing)[0].raw()->name, "one");
}
