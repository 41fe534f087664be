/*
 * Pins how FullDiskAccessProbe turns the results of listing the guarded folders under a home path
 * into granted, notGranted or undetermined. The scripted tests share one FakeLister with the
 * probe, call check(), then compare both the status and the calls the fake recorded, so an extra
 * or missing listing fails as surely as a wrong answer. The last test swaps in the real lister
 * over a temporary folder and changes permissions on disk between checks.
 */
#include "Ellesmoor/FullDiskAccessProbe.h"

#include <map>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/TempFolder.h"

using Ellesmoor::FDAStatus;
using Ellesmoor::FullDiskAccessProbe;
using Ellesmoor::GuardedFolderTable;
using Tarnwick::DirectoryLister;
using Tarnwick::FinalLink;
using Tarnwick::Listing;
using Tarnwick::ListingError;

namespace {

// Answers each path from a table (a listing of no entries when it is not there) and records the calls.
class FakeLister final : public DirectoryLister {
public:
    explicit FakeLister(std::map<std::string, ListingError> failures) : failures_(std::move(failures)) {}

    // The method is const, so it records through mutable members. Path and link are pushed under
    // one lock, which keeps entry i of both vectors describing the same call.
    Listing list(const std::string& path, FinalLink finalLink) const override {
        const std::lock_guard guard(lock_);
        calls_.push_back(path);
        links_.push_back(finalLink);
        if (const auto found = failures_.find(path); found != failures_.end()) return std::unexpected(found->second);
        return Listing(std::in_place);
    }

    // Returns a copy made under the lock, so the caller can compare it after the lock is released.
    std::vector<std::string> calls() const {
        const std::lock_guard guard(lock_);
        return calls_;
    }
    std::vector<FinalLink> links() const {
        const std::lock_guard guard(lock_);
        return links_;
    }

private:
    std::map<std::string, ListingError> failures_;
    mutable std::mutex lock_;
    mutable std::vector<std::string> calls_;
    mutable std::vector<FinalLink> links_;
};

// These three are the paths the macOS table gives for the home /Users/ann, declared in the order
// the probe is expected to try them.
const std::string safari = "/Users/ann/Library/Safari";
const std::string mail = "/Users/ann/Library/Mail";
const std::string messages = "/Users/ann/Library/Messages";

} // namespace

TEST(FullDiskAccessProbe, TurnsTheListingsIntoAnAnswerListingNoMoreThanNeeded) {
    const ListingError denied = ListingError::permissionDenied();
    const ListingError vanished = ListingError::vanished();
    struct Case {
        const char* what;
        std::map<std::string, ListingError> failures;
        FDAStatus expected;
        // The exact paths in call order; the length shows where the probe stopped.
        std::vector<std::string> listed;
    };
    // The first folder that lists gives granted and ends the search. When all three fail, one
    // permission denial in any position gives notGranted, while missing folders and other errors
    // alone give undetermined. In "Messages alone lists", Safari is denied and Mail has vanished,
    // but Messages has no entry in the table, so it lists and the answer is granted after three
    // calls.
    const std::vector<Case> cases{
        {"Safari lists", {}, FDAStatus::granted, {safari}},
        {"Safari refused, Mail lists", {{safari, denied}}, FDAStatus::granted, {safari, mail}},
        {"Mail lists after Safari is missing", {{safari, vanished}}, FDAStatus::granted, {safari, mail}},
        {"Messages alone lists", {{safari, denied}, {mail, vanished}}, FDAStatus::granted, {safari, mail, messages}},
        {"all missing", {{safari, vanished}, {mail, vanished}, {messages, vanished}}, FDAStatus::undetermined,
         {safari, mail, messages}},
        {"refused first", {{safari, denied}, {mail, vanished}, {messages, vanished}}, FDAStatus::notGranted,
         {safari, mail, messages}},
        {"refused second", {{safari, vanished}, {mail, denied}, {messages, vanished}}, FDAStatus::notGranted,
         {safari, mail, messages}},
        {"refused last", {{safari, vanished}, {mail, vanished}, {messages, denied}}, FDAStatus::notGranted,
         {safari, mail, messages}},
        {"all refused", {{safari, denied}, {mail, denied}, {messages, denied}}, FDAStatus::notGranted,
         {safari, mail, messages}},
        {"other errors only",
         {{safari, ListingError::deviceGone()}, {mail, ListingError::other(5)}, {messages, ListingError::nameTooLong()}},
         FDAStatus::undetermined,
         {safari, mail, messages}},
    };
    for (const Case& c : cases) {
        // A fresh fake for each case, so recorded calls do not carry over into the next
        // comparison.
        const auto lister = std::make_shared<FakeLister>(c.failures);
        const FullDiskAccessProbe probe{"/Users/ann", lister, GuardedFolderTable::macOS()};
        EXPECT_EQ(probe.check(), c.expected) << c.what;
        EXPECT_EQ(lister->calls(), c.listed) << c.what;
    }
}

TEST(FullDiskAccessProbe, ListsAgainAtEveryCheckWithoutFollowingLinks) {
    const auto lister = std::make_shared<FakeLister>(std::map<std::string, ListingError>{});
    const FullDiskAccessProbe probe{"/Users/ann", lister, GuardedFolderTable::macOS()};
    EXPECT_EQ(probe.check(), FDAStatus::granted);
    EXPECT_EQ(probe.check(), FDAStatus::granted);
    // Two checks must leave two Safari calls; a probe that kept its first answer would leave one.
    EXPECT_EQ(lister->calls(), (std::vector{safari, safari}));
    EXPECT_EQ(lister->links(), (std::vector{FinalLink::refuse, FinalLink::refuse}));
}

TEST(FullDiskAccessProbe, PassesAHomePathWithATrailingSlashOnUnchanged) {
    // The keys hold the doubled slash. If the probe tidied the path, the lookups would miss, the
    // fake would answer with a successful listing and the status would become granted.
    const auto lister = std::make_shared<FakeLister>(std::map<std::string, ListingError>{
        {"/Users/ann//Library/Safari", ListingError::vanished()}, {"/Users/ann//Library/Mail", ListingError::vanished()},
        {"/Users/ann//Library/Messages", ListingError::vanished()}});
    const FullDiskAccessProbe probe{"/Users/ann/", lister, GuardedFolderTable::macOS()};
    EXPECT_EQ(probe.check(), FDAStatus::undetermined);
    EXPECT_EQ(lister->calls(), (std::vector<std::string>{"/Users/ann//Library/Safari", "/Users/ann//Library/Mail",
                                                         "/Users/ann//Library/Messages"}));
}

TEST(FullDiskAccessProbe, TheLinuxTableGuardsNothingAndListsNothing) {
    const GuardedFolderTable table = GuardedFolderTable::forLinux();
    EXPECT_FALSE(table.grantExists);
    EXPECT_TRUE(table.names.empty());

    const auto lister = std::make_shared<FakeLister>(std::map<std::string, ListingError>{});
    // No table is passed, so this relies on the default one naming no folders. With no scripted
    // failures, any folder listed would succeed and turn the answer into granted.
    const FullDiskAccessProbe probe{"/home/ann", lister};
    EXPECT_EQ(probe.check(), FDAStatus::undetermined);
    EXPECT_TRUE(lister->calls().empty());
}

TEST(FullDiskAccessProbe, WorksOverTheRealListerOnAHomeFolder) {
    TempFolder home;
    home.folder("Library");
    const FullDiskAccessProbe missing{home.path(), Tarnwick::AdaptiveLister::standard(), GuardedFolderTable::macOS()};
    // Only Library exists at this point, so every guarded folder is missing. The same probe is
    // checked again below and has to notice each change on disk.
    EXPECT_EQ(missing.check(), FDAStatus::undetermined);

    // Mail becomes the only guarded folder present, so its denial alone must outweigh the missing
    // Safari and Messages.
    const std::string guarded = home.folder("Library/Mail");
    ASSERT_EQ(::chmod(guarded.c_str(), 0), 0);
    const bool superuser = ::geteuid() == 0; // root reads any folder
    EXPECT_EQ(missing.check(), superuser ? FDAStatus::granted : FDAStatus::notGranted);

    ASSERT_EQ(::chmod(guarded.c_str(), 0755), 0);
    EXPECT_EQ(missing.check(), FDAStatus::granted);
}
