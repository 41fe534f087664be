/*
 * Checks how names compare and how the children of a tree node are sorted by each key in both
 * directions. The first part calls compareNames directly and holds it against the collator. The
 * rest builds small trees with a ScanTreeBuilder, turns them into a ScanTree, copies the root's
 * child ids into a slice and passes that slice to sortedChildren. Expected ids follow from append
 * order, because the root's children are numbered from 1 in the order they were added. The rules
 * under test form a chain: the key decides first, then the name, and names that are one text keep
 * their slice order.
 */
#include <algorithm>
#include <compare>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/ChildSorter.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace ChildSorter = Tarnwick::ChildSorter;

namespace {

// Two spellings of é: the single code point U+00E9, and a plain e followed by the combining acute
// U+0301. Their bytes differ from the first one on, yet they are canonically equal.
const std::string composedE = "\xC3\xA9", decomposedE = "e\xCC\x81";
// a with acute (U+0301) and dot below (U+0323): in canonical order, in the other order, and with the
// acute precomposed. All three are one text.
const std::string marksInOrder = "a\xCC\xA3\xCC\x81", marksSwapped = "a\xCC\x81\xCC\xA3",
                  precomposedAcute = "\xC3\xA1\xCC\xA3";

TEST(ChildSorterNames, NumericRunsByValue) {
    // Plain byte order would put file10 first, since '1' sorts below '2'. Reading the digits as a
    // number gives 2 < 10.
    EXPECT_EQ(ChildSorter::compareNames("file2", "file10"), std::weak_ordering::less);
    EXPECT_EQ(ChildSorter::compareNames("file10", "file2"), std::weak_ordering::greater);
}

TEST(ChildSorterNames, CollatorTiesGoToBytesUnlessCanonicallyEqual) {
    // Leading zeros do not change a number's value, so only the bytes tell these apart.
    EXPECT_EQ(ChildSorter::compareNames("file001", "file01"), std::weak_ordering::less);
    // The first difference is '1' (0x31) against '0' (0x30), so the shorter name is the greater
    // one here.
    EXPECT_EQ(ChildSorter::compareNames("file1", "file01"), std::weak_ordering::greater);
    // The byte fallback must not separate these: 0xC3 against 'e' (0x65) would make the left name
    // greater, but canonical equality is tested for and wins.
    EXPECT_EQ(ChildSorter::compareNames(composedE + "t", decomposedE + "t"), std::weak_ordering::equivalent);
    EXPECT_EQ(ChildSorter::compareNames(marksSwapped, marksInOrder), std::weak_ordering::equivalent);
    EXPECT_EQ(ChildSorter::compareNames(marksInOrder, precomposedAcute), std::weak_ordering::equivalent);
    EXPECT_EQ(ChildSorter::compareNames("same", "same"), std::weak_ordering::equivalent);
}

// The collation keys must order names exactly as the collator compares them.
TEST(ChildSorterNames, AgreesWithTheCollatorOnAMixedList) {
    // The list mixes case, accents, digits with leading zeros, punctuation, other scripts, invalid
    // UTF-8 and the empty name. A pair such as file1 and file01 does not belong here: the collator
    // leaves it equal while compareNames orders it by bytes, so the two results could differ.
    std::vector<std::string> names{"file10", "file2", "File2", "file1", "a", "A", "b", "B", "ete", composedE + "t" + composedE,
                                   "Zebra", "zebra", "_x", ".hidden", "10", "9", "a b", "a-b", "ab", "\xE6\x97\xA5\xE6\x9C\xAC",
                                   "\xD0\x96", "stra\xC3\x9F" "e", "strasse", "x\xFFy", "x\xFEy", "", "~", "A1b", "a01b"};
    // The fixed seed repeats the same random numbers on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::shuffle(names.begin(), names.end(), random);
    std::vector<std::string> byCollator = names, byNameOrder = names;
    // Both sorts start from the same shuffled list and are stable, so names that a comparison
    // leaves equal keep the same relative order on both sides. With an unstable sort the lists
    // could differ although the two comparisons agree.
    std::stable_sort(byCollator.begin(), byCollator.end(), [](const std::string& a, const std::string& b) {
        return Tarnwick::text::localizedStandardCompare(a, b) < 0;
    });
    std::stable_sort(byNameOrder.begin(), byNameOrder.end(),
                     [](const std::string& a, const std::string& b) { return ChildSorter::compareNames(a, b) < 0; });
    EXPECT_EQ(byNameOrder, byCollator);
}

} // namespace

// Sorting the children of a finished tree.
#include "Tarnwick/model/TreeFixtures.h"

namespace {

using namespace TreeFixtures;
using Tarnwick::FileTimestamp;
using Tarnwick::SizeMode;
using Tarnwick::SortKey;

// Works on its own copy of the entry, so calls can wrap file() or folder() directly inside an
// initialiser list. A missing added date stands for an unknown one.
RawEntry dated(RawEntry entry, FileTimestamp modified, std::optional<FileTimestamp> added) {
    entry.modified = modified;
    entry.added = added;
    return entry;
}

// Root children b, a, file10, file2, c (ids 1 to 5), with ties on every key. Names differ in more
// than case, so the order is the same in every locale.
struct SortFixture {
    // Declared before children, because the constructor initialises the tree first and then reads
    // the child ids from it.
    ScanTree tree;
    std::vector<int32_t> children;

    // Builds the tree in a function so that the builder lives only until the ScanTree has been
    // made from it. The root has to be listed first, since its returned ids supply the parent for
    // the second listing.
    static ScanTree make() {
        ScanTreeBuilder builder = builderAt("/r");
        const auto ids = builder.appendEntries(
            0, std::vector<RawEntry>{dated(file("b", 10, 4096), {100, 5}, FileTimestamp{50, 0}),
                                     dated(file("a", 10, 8192), {100, 5}, std::nullopt),
                                     dated(file("file10", 30, 4096), {200, 0}, FileTimestamp{60, 0}),
                                     dated(file("file2", 20, 0), {100, 9}, std::nullopt),
                                     dated(folder("c"), {50, 0}, FileTimestamp{60, 0})});
        // The two files give folder c a logical size of 4 + 6 = 10, which ties with a and b, and
        // an allocated size of 8192, which ties with a. They also make c the one child with items
        // below it.
        builder.appendEntries(ids[4], std::vector<RawEntry>{file("c1", 4, 4096), file("c2", 6, 4096)});
        return ScanTree(builder);
    }

    SortFixture() : tree(make()) {
        for (int32_t child : tree.childIDs(0)) children.push_back(child);
    }

    // Sorts the slice and turns the resulting ids into names, so that the expected lists stay
    // readable. The kind callback yields Folder for c, Image for a and file2, and Text for b and
    // file10; in that alphabetical order the kinds form three groups with ties inside two of them.
    std::vector<std::string> sortedNames(SortKey key, bool ascending, SizeMode mode = SizeMode::logical) const {
        const auto kind = [&](int32_t node) -> std::string {
            const std::string name = tree.name(node);
            if (name == "c") return "Folder";
            return name == "a" || name == "file2" ? "Image" : "Text";
        };
        std::vector<std::string> names;
        for (int32_t node : ChildSorter::sortedChildren(children, tree, key, ascending, mode, kind))
            names.push_back(tree.name(node));
        return names;
    }
};

// One row of the table: the arguments of a sort and the names it must produce, first to last.
struct KeyCase {
    SortKey key;
    bool ascending;
    SizeMode mode;
    std::vector<std::string> expected;
};

class ChildSorterKeys : public testing::TestWithParam<KeyCase> {};

// Each row gets a newly built fixture, so no case depends on another.
TEST_P(ChildSorterKeys, OrdersByKeyThenNameAscending) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(SortFixture().sortedNames(c.key, c.ascending, c.mode), c.expected);
}

using Names = std::vector<std::string>;
// Descending order turns the key round but not the tie-break, so it is no plain reversal. For
// allocated sizes, a and c have 8192, b and file10 4096 and file2 0: descending gives a, c, b,
// file10, file2, with each tied pair still A to Z. The allocated key gives this order even in
// cloud mode, whereas the size key follows the mode. Dates compare down to nanoseconds: file2 at
// {100, 9} comes after a and b at {100, 5}.
INSTANTIATE_TEST_SUITE_P(
    EveryKeyBothWays, ChildSorterKeys,
    testing::Values(KeyCase{SortKey::name, true, SizeMode::logical, Names{"a", "b", "c", "file2", "file10"}},
                    KeyCase{SortKey::name, false, SizeMode::logical, Names{"file10", "file2", "c", "b", "a"}},
                    KeyCase{SortKey::size, true, SizeMode::logical, Names{"a", "b", "c", "file2", "file10"}},
                    KeyCase{SortKey::size, false, SizeMode::logical, Names{"file10", "file2", "a", "b", "c"}},
                    KeyCase{SortKey::size, false, SizeMode::allocated, Names{"a", "c", "b", "file10", "file2"}},
                    // Without a cloud split every size is 0 in cloud mode: the name order either way.
                    KeyCase{SortKey::size, true, SizeMode::cloud, Names{"a", "b", "c", "file2", "file10"}},
                    KeyCase{SortKey::size, false, SizeMode::cloud, Names{"a", "b", "c", "file2", "file10"}},
                    KeyCase{SortKey::allocated, true, SizeMode::logical, Names{"file2", "b", "file10", "a", "c"}},
                    KeyCase{SortKey::allocated, false, SizeMode::cloud, Names{"a", "c", "b", "file10", "file2"}},
                    KeyCase{SortKey::items, true, SizeMode::logical, Names{"a", "b", "file2", "file10", "c"}},
                    KeyCase{SortKey::items, false, SizeMode::logical, Names{"c", "a", "b", "file2", "file10"}},
                    KeyCase{SortKey::modified, true, SizeMode::logical, Names{"c", "a", "b", "file2", "file10"}},
                    KeyCase{SortKey::modified, false, SizeMode::logical, Names{"file10", "file2", "a", "b", "c"}},
                    // Unknown dates added come last either way, A to Z.
                    KeyCase{SortKey::added, true, SizeMode::logical, Names{"b", "c", "file10", "a", "file2"}},
                    KeyCase{SortKey::added, false, SizeMode::logical, Names{"c", "file10", "b", "a", "file2"}},
                    KeyCase{SortKey::kind, true, SizeMode::logical, Names{"c", "a", "file2", "b", "file10"}},
                    KeyCase{SortKey::kind, false, SizeMode::logical, Names{"b", "file10", "a", "file2", "c"}}));

// The kind text may be costly to obtain, so it has to be fetched up front, one call for each
// child, and not from within the comparisons.
TEST(ChildSorter, AsksForKindTextOnlyForKindOncePerChildInSliceOrder) {
    const SortFixture fixture;
    std::vector<int32_t> asked;
    const auto kind = [&](int32_t node) {
        asked.push_back(node);
        return std::string("Same");
    };
    ChildSorter::sortedChildren(fixture.children, fixture.tree, SortKey::size, true, SizeMode::logical, kind);
    // Must be checked before the next sort, which writes to the same list.
    EXPECT_TRUE(asked.empty());
    const auto sorted =
        ChildSorter::sortedChildren(fixture.children, fixture.tree, SortKey::kind, false, SizeMode::logical, kind);
    // Equality with the whole slice shows three things at once: no child is skipped, none is asked
    // for twice, and the calls follow the slice order.
    EXPECT_EQ(asked, fixture.children);
    // One kind for all: the name order, ascending even when descending.
    EXPECT_EQ(sorted, (std::vector<int32_t>{2, 1, 5, 4, 3}));
}

// Kinds are compared by the collator alone, without the byte fallback that names have. Bytes would
// put the decomposed Café first when ascending, and so file10 before b. They would also put Kind 1
// before Kind 01 when descending, and so file2 before a. Both expected lists show the name order
// instead.
TEST(ChildSorter, KindsTheCollatorLeavesEqualTieAndGoToTheName) {
    const SortFixture fixture;
    // b and file10 get two spellings of one text, a and file2 two numbers of equal value.
    const auto kind = [&](int32_t node) -> std::string {
        const std::string name = fixture.tree.name(node);
        if (name == "b") return "Caf" + composedE;
        if (name == "file10") return "Caf" + decomposedE;
        if (name == "a") return "Kind 01";
        if (name == "file2") return "Kind 1";
        return "Zip";
    };
    const auto names = [&](bool ascending) {
        std::vector<std::string> sorted;
        for (int32_t node :
             ChildSorter::sortedChildren(fixture.children, fixture.tree, SortKey::kind, ascending, SizeMode::logical, kind))
            sorted.push_back(fixture.tree.name(node));
        return sorted;
    };
    EXPECT_EQ(names(true), (Names{"b", "file10", "a", "file2", "c"}));
    EXPECT_EQ(names(false), (Names{"c", "a", "file2", "b", "file10"}));
}

// Even with kind as the key there is nothing to describe, so the callback stays untouched and the
// result is empty.
TEST(ChildSorter, EmptySliceNeverAsksForKinds) {
    const SortFixture fixture;
    bool asked = false;
    const auto sorted = ChildSorter::sortedChildren({}, fixture.tree, SortKey::kind, true, SizeMode::logical,
                                                    [&](int32_t) {
                                                        asked = true;
                                                        return std::string();
                                                    });
    EXPECT_TRUE(sorted.empty());
    EXPECT_FALSE(asked);
}

// The sorted ids come back in a new vector and the caller's slice keeps its order. The empty last
// argument shows that a key other than kind needs no callback.
TEST(ChildSorter, InputSliceIsLeftAsItWas) {
    const SortFixture fixture;
    const std::vector<int32_t> before = fixture.children;
    ChildSorter::sortedChildren(fixture.children, fixture.tree, SortKey::name, true, SizeMode::logical, {});
    EXPECT_EQ(fixture.children, before);
}

// A folder's children named `names`, all files of `size` bytes.
struct NamedFolder {
    ScanTree tree;
    std::vector<int32_t> children;

    // The child at position i of the list gets id i + 1, which lets the tests write their expected
    // ids by counting. One size for all files makes the size key a pure tie, so that only the
    // names decide.
    NamedFolder(const std::vector<std::string>& names, uint64_t size = 1) : tree(make(names, size)) {
        for (int32_t child : tree.childIDs(0)) children.push_back(child);
    }

    static ScanTree make(const std::vector<std::string>& names, uint64_t size) {
        ScanTreeBuilder builder = builderAt("/r");
        std::vector<RawEntry> entries;
        for (const std::string& name : names) entries.push_back(file(name, size, size));
        builder.appendEntries(0, entries);
        return ScanTree(builder);
    }

    // Passes no kind callback, so it is meant for keys other than kind.
    std::vector<int32_t> sorted(SortKey key, bool ascending) const {
        return ChildSorter::sortedChildren(children, tree, key, ascending, SizeMode::logical, {});
    }
};

// When the name is the key itself, descending turns round every level of the comparison, including
// the case difference between a and A. The reversal is exact only because no two names here are
// the same text; such names would keep their slice order both ways.
TEST(ChildSorter, NameDescendingIsTheExactReverseAlsoForCase) {
    const NamedFolder folder({"b", "A", "file10", "a", "B", "file2", "a1", "A1"});
    std::vector<int32_t> ascending = folder.sorted(SortKey::name, true);
    const std::vector<int32_t> descending = folder.sorted(SortKey::name, false);
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(descending, ascending);
}

TEST(ChildSorter, TextThatIsTheSameKeepsItsSliceOrder) {
    // Composed and decomposed é, and two invalid names that read as the same replacement text.
    const NamedFolder folder({composedE, "x\xFF", "d", decomposedE, "x\xFE", "f"});
    const std::vector<int32_t> composed{1}, decomposed{4};
    // Ascending runs d (3), the two é (1, 4), f (6), then the two invalid names (2, 5).
    EXPECT_EQ(folder.sorted(SortKey::name, true), (std::vector<int32_t>{3, 1, 4, 6, 2, 5}));
    // The groups are reversed but not their members: 2 stays before 5 and 1 before 4. Reversing
    // the ascending result would therefore be wrong.
    EXPECT_EQ(folder.sorted(SortKey::name, false), (std::vector<int32_t>{2, 5, 6, 1, 4, 3}));
    // All sizes are equal, so this takes the tie path, which orders names ascending even in a
    // descending sort.
    EXPECT_EQ(folder.sorted(SortKey::size, false), (std::vector<int32_t>{3, 1, 4, 6, 2, 5}));
}

// The collator reads marks in a non-canonical order as written unless told to normalise; the names
// are one text all the same, in either slice order.
TEST(ChildSorter, MarksInAnotherOrderAreTheSameText) {
    struct Case {
        std::vector<std::string> names;
        std::vector<int32_t> ascending, descending;
    };
    // The three spellings of one text surround b. In the first case they are ids 1, 3 and 4, which
    // stay in that sequence before b when ascending and after it when descending. The second case
    // swaps the positions, so a hidden preference for one spelling would show.
    for (const Case& c : {Case{{marksSwapped, "b", marksInOrder, precomposedAcute}, {1, 3, 4, 2}, {2, 1, 3, 4}},
                          Case{{precomposedAcute, marksInOrder, "b", marksSwapped}, {1, 2, 4, 3}, {3, 1, 2, 4}}}) {
        const NamedFolder folder(c.names);
        EXPECT_EQ(folder.sorted(SortKey::name, true), c.ascending);
        EXPECT_EQ(folder.sorted(SortKey::name, false), c.descending);
        EXPECT_EQ(folder.sorted(SortKey::size, false), c.ascending);
    }
}

// These names have equal numbers but are not the same text, so bytes decide and the slice order
// does not. file001 (3) comes first because '0' sorts below '1', and descending gives the full
// reverse.
TEST(ChildSorter, CollatorTiesAreOrderedByBytes) {
    const NamedFolder folder({"file1", "file01", "file001"});
    EXPECT_EQ(folder.sorted(SortKey::name, true), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(folder.sorted(SortKey::name, false), (std::vector<int32_t>{1, 2, 3}));
}

// Many long names that share prefixes: the keyed sort gives the order of the name comparison itself.
TEST(ChildSorter, KeyedOrderEqualsTheNameComparison) {
    std::mt19937 random(11);
    // The parts differ by case, by accent in both spellings, by number value with and without a
    // leading zero, and by punctuation. Joined at random they give long shared prefixes with a
    // difference at varying depth.
    const std::vector<std::string> parts{"report", "Report", "r\xC3\xA9port", "2", "10", "010", "-", " ", "_", "e\xCC\x81"};
    std::vector<std::string> names;
    for (int i = 0; i < 600; ++i) {
        std::string name;
        // One to eight parts. About one name in eight is a single part, so repeated names are to
        // be expected among the 600.
        const int partCount = 1 + int(random() % 8);
        for (int p = 0; p < partCount; ++p) name += parts[random() % parts.size()];
        names.push_back(name);
    }
    const NamedFolder folder(names);
    std::vector<int32_t> expected = folder.children;
    // Has to be stable: repeated names compare equal, and sortedChildren keeps those in slice
    // order.
    std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
        return ChildSorter::compareNames(folder.tree.name(a), folder.tree.name(b)) < 0;
    });
    EXPECT_EQ(folder.sorted(SortKey::name, true), expected);
    // Equal sizes throughout: the same order through the tie path.
    EXPECT_EQ(folder.sorted(SortKey::size, false), expected);

    std::vector<int32_t> descending = folder.children;
    // Sorts afresh with the comparison turned round instead of reversing the ascending list,
    // because a reversal would also flip the ids of equal names.
    std::stable_sort(descending.begin(), descending.end(), [&](int32_t a, int32_t b) {
        return ChildSorter::compareNames(folder.tree.name(a), folder.tree.name(b)) > 0;
    });
    EXPECT_EQ(folder.sorted(SortKey::name, false), descending);
}

} // namespace
