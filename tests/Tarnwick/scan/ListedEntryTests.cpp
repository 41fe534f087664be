/*
 * Checks that listed entries, which hold either a raw entry or a named failure, compare and split
 * correctly, and that the unclassified classifier assigns no category of its own.
 */
#include <gtest/gtest.h>

#include "Tarnwick/scan/ListedEntry.h"
#include "Tarnwick/scan/UnclassifiedEntryClassifier.h"

using Tarnwick::ItemCategory;
using Tarnwick::ListedEntry;
using Tarnwick::ListingError;
using Tarnwick::RawEntry;

namespace {

RawEntry named(std::string name) {
    RawEntry raw;
    raw.name = std::move(name);
    return raw;
}

} // namespace

TEST(ListedEntry, EqualityComparesCaseNameAndError) {
    EXPECT_NE(ListedEntry::failed("x", ListingError::other(5)), ListedEntry::failed("x", ListingError::other(6)));
    // The same name on both sides shows that a failure never equals a readable entry.
    EXPECT_NE(ListedEntry::failed("x", ListingError::vanished()), ListedEntry::entry(named("x")));
    EXPECT_EQ(ListedEntry::failed("x", ListingError::vanished()), ListedEntry::failed("x", ListingError::vanished()));
    // Names are text: composed and decomposed accents are one name.
    EXPECT_EQ(ListedEntry::failed("caf\xC3\xA9", ListingError::vanished()),
              ListedEntry::failed("cafe\xCC\x81", ListingError::vanished()));
}

TEST(ListedEntry, DerivedListsKeepOrder) {
    const std::vector<ListedEntry> entries{ListedEntry::entry(named("A")),
                                           ListedEntry::failed("x", ListingError::vanished()),
                                           ListedEntry::entry(named("B"))};
    // Each list skips entries of the other case, so positions shift: "B" moves from index 2 to
    // index 1.
    EXPECT_EQ(Tarnwick::rawEntries(entries), (std::vector<RawEntry>{named("A"), named("B")}));
    EXPECT_EQ(Tarnwick::failedEntries(entries),
              (std::vector<ListedEntry::Failed>{{"x", ListingError::vanished()}}));
}

TEST(UnclassifiedEntryClassifier, LeavesEverythingToOther) {
    const Tarnwick::UnclassifiedEntryClassifier classifier;
    // The path-based overload gives no answer at all, whereas the two-argument one below keeps a
    // category it is handed and turns nullopt into other.
    EXPECT_EQ(classifier.category("/a/b.txt", "b.txt", false, false, {}), std::nullopt);
    EXPECT_EQ(classifier.category("b.txt", ItemCategory::documents), ItemCategory::documents);
    EXPECT_EQ(classifier.category("b.txt", std::nullopt), ItemCategory::other);
    EXPECT_FALSE(classifier.needsSiblingNames("package.json"));
}
