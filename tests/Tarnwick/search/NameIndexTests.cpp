/*
 * Checks the name search from the folding of text up to ranked results. A TreeFixture builds a
 * small tree, NameIndex::make folds its names into one buffer with a zero byte after each, and
 * search folds the query the same way, finds it in that buffer and maps hits back to nodes. Files
 * and folders are returned apart, largest first, with ties in path order. Other tests look at the
 * layout of the buffer, its starts and path ranks, and at findSubstring directly.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/cloud/TreeFixture.h"
#include "Tarnwick/search/NameIndex.h"
#include "Tarnwick/search/SubstringFinder.h"
#include "Tarnwick/text/SearchFolding.h"

using namespace Tarnwick;
using Tarnwick::testing::TreeFixture;

namespace {

constexpr NodeFlags folderFlags = NodeFlags::directory;

// Gives both sizes the same value, so a test of the ranking needs to state only one number.
SizePair allocated(uint64_t bytes) { return {bytes, bytes}; }

std::shared_ptr<const ScanTree> share(ScanTree tree) { return std::make_shared<const ScanTree>(std::move(tree)); }

NameIndex indexOf(const TreeFixture& fixture) {
    auto index = NameIndex::make(share(fixture.build()));
    EXPECT_TRUE(index.has_value());
    return std::move(*index);
}

// Keeps the order of the nodes, so comparisons also check the ranking. Raw names are the bytes as
// they were added, with invalid UTF-8 unrepaired.
std::vector<std::string> namesOf(const NameIndex& index, const std::vector<int32_t>& nodes) {
    std::vector<std::string> names;
    for (const int32_t node : nodes) names.emplace_back(index.tree().rawName(node));
    return names;
}

std::vector<std::string> foundFiles(const NameIndex& index, std::string_view query, int64_t limit = 50) {
    return namesOf(index, index.search(query, limit).files);
}

std::vector<std::string> foundFolders(const NameIndex& index, std::string_view query, int64_t limit = 50) {
    return namesOf(index, index.search(query, limit).folders);
}

// The span only points into `text`, which must stay alive while the span is in use.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

TEST(NameIndex, FoldingIgnoresCaseAccentsWidthAndSpelling) {
    struct Case {
        std::string text;
        std::string folded;
    };
    // Some literals are split in two, as in "Stra\xC3\x9F" "e": a hex escape takes in as many hex
    // digits as follow, so the e would otherwise become part of it.
    const std::vector<Case> cases = {
        {"ReSuMe.PDF", "resume.pdf"},
        {"R\xC3\xA9sum\xC3\xA9", "resume"},                       // composed é
        {"Re\xCC\x81sume\xCC\x81", "resume"},                     // e + combining acute
        {"\xEF\xBC\xB2\xEF\xBC\xA5\xEF\xBC\xB3", "res"},          // full-width ＲＥＳ
        {"\xEF\xBD\xB6", "\xE3\x82\xAB"},                          // half-width katakana ｶ
        {"Stra\xC3\x9F" "e", "strasse"},                           // ß folds to ss
        {"\xEF\xAC\x81le", "file"},                                // the ligature ﬁ
        {"\xC3\x85ngstr\xC3\xB6m", "angstrom"},
        {"f\xFFo", "f\xEF\xBF\xBDo"},                              // invalid byte repaired
        {"\xCC\x81\xC2\xAD", ""},                                    // a lone accent and a soft hyphen fold to nothing
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text::searchFolded(c.text), c.folded) << c.text;
}

TEST(NameIndex, AsciiFastPathAgreesWithTheFullFolding) {
    // Each ASCII character with a non-ASCII one beside it takes the full path; its fold must be the
    // fast path's fold of the character followed by the other's.
    for (int c = 1; c < 0x80; ++c) {
        // The added é folds to a plain e, hence the "e" on the right: "A" with é must give "ae".
        // Counting starts at 1 because a zero byte is dropped by the folding and has its own
        // tests.
        const std::string ascii(1, char(c));
        EXPECT_EQ(text::searchFolded(ascii + "\xC3\xA9"), text::searchFolded(ascii) + "e") << c;
    }
}

// The prefix of 0 to 7 letters moves the characters through the eight positions of a 64-bit word,
// so code that lowers several bytes at once is tried at each of them.
TEST(NameIndex, AsciiIsLowerCasedAtEveryPositionOfAWord) {
    std::string all;
    for (int c = 1; c < 0x80; ++c) all += char(c);
    for (size_t shift = 0; shift < 8; ++shift) {
        const std::string text = std::string(shift, 'Q') + all;
        std::string expected = text;
        // Only A to Z may change. Neighbours such as @ and [ must come through as they are, which
        // a range check that is off by one would break.
        for (char& c : expected) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        EXPECT_EQ(text::searchFolded(text), expected) << shift;
    }
}

TEST(NameIndex, TrimsUnicodeBlanksAtTheEndsOnly) {
    EXPECT_EQ(text::trimmedWhitespace(" \t\n a b \r\n"), "a b");
    EXPECT_EQ(text::trimmedWhitespace("\xE3\x80\x80x\xC2\xA0"), "x"); // ideographic and no-break space
    EXPECT_EQ(text::trimmedWhitespace("   "), "");
    // Trimming also repairs: the invalid byte comes back as U+FFFD, three bytes long.
    EXPECT_EQ(text::trimmedWhitespace("\xFF "), "\xEF\xBF\xBD");
}

// The expected order is by size: 20, 10, 5, 1. The largest file, notes.txt, doesn't match and so
// must not appear. "presumed.txt" shows that a hit may lie in the middle of a name.
TEST(NameIndex, FindsResumeWhateverItsCaseAccentsOrWidth) {
    TreeFixture fixture("/home");
    fixture.file(0, "R\xC3\xA9sum\xC3\xA9.pdf", allocated(20));                          // composed
    fixture.file(0, "\xEF\xBC\xB2\xEF\xBC\xA5\xEF\xBC\xB3\xEF\xBC\xB5\xEF\xBC\xAD\xEF\xBC\xA5.txt",
                 allocated(10));                                                          // ＲＥＳＵＭＥ.txt
    fixture.file(0, "Re\xCC\x81sume\xCC\x81-old.pdf", allocated(5));                    // decomposed
    fixture.file(0, "presumed.txt", allocated(1));
    fixture.file(0, "notes.txt", allocated(100));
    const NameIndex index = indexOf(fixture);

    const std::vector<std::string> expected = {
        "R\xC3\xA9sum\xC3\xA9.pdf",
        "\xEF\xBC\xB2\xEF\xBC\xA5\xEF\xBC\xB3\xEF\xBC\xB5\xEF\xBC\xAD\xEF\xBC\xA5.txt",
        "Re\xCC\x81sume\xCC\x81-old.pdf",
        "presumed.txt",
    };
    // The blanks around the query are trimmed before the search, while those inside it count.
    EXPECT_EQ(foundFiles(index, " ReSuMe "), expected);
    // The query's own spelling does not matter either.
    EXPECT_EQ(foundFiles(index, "R\xC3\xA9SUM\xC3\x89"), expected);
    EXPECT_EQ(foundFiles(index, "Re\xCC\x81sume\xCC\x81"), expected);
    EXPECT_EQ(foundFiles(index, "\xEF\xBD\x92\xEF\xBD\x85\xEF\xBD\x93\xEF\xBD\x95\xEF\xBD\x8D\xEF\xBD\x85"), expected);
    // Inner blanks stay and must match.
    EXPECT_TRUE(foundFiles(index, "res ume").empty());
}

TEST(NameIndex, FindsNothingForBlankQueriesOrLimitsBelowOne) {
    TreeFixture fixture("/home");
    fixture.folder(0, "docs", allocated(5));
    fixture.file(0, "notes", allocated(5));
    const NameIndex index = indexOf(fixture);
    struct Case {
        std::string query;
        int64_t limit;
    };
    // Both names contain an "o", so the empty results of the last three cases come from the limit
    // and not from a lack of hits. A query of one zero byte counts as blank, since nothing is left
    // of it.
    const std::vector<Case> cases = {
        {"", 50}, {"   ", 50}, {"\t\r\n\xE3\x80\x80", 50}, {std::string(1, '\0'), 50},
        {"o", 0}, {"o", -1},   {"o", INT64_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(index.search(c.query, c.limit), NameSearchResults{}) << c.limit;
}

TEST(NameIndex, QueriesOfAnyBytesAndLengthAreSafe) {
    TreeFixture fixture("/home");
    fixture.file(0, "caf\xC3\xA9 menu", allocated(5));
    fixture.file(0, std::string("bad\xFF\xFE" "byte"), allocated(6));
    const NameIndex index = indexOf(fixture);

    // U+0000 in the query counts as absent.
    EXPECT_EQ(foundFiles(index, std::string("ca\0f", 4)), std::vector<std::string>{"caf\xC3\xA9 menu"});
    // Invalid UTF-8 in a name is found by its valid parts, and by its repaired form.
    EXPECT_EQ(foundFiles(index, "byte"), std::vector<std::string>{"bad\xFF\xFE" "byte"});
    // The query's invalid byte is repaired to U+FFFD just as the name's was, so the two meet in
    // their folded form.
    EXPECT_EQ(foundFiles(index, "bad\xFF"), std::vector<std::string>{"bad\xFF\xFE" "byte"});
    // Longer than any name, or a million characters.
    EXPECT_TRUE(foundFiles(index, "caf\xC3\xA9 menu and more").empty());
    EXPECT_TRUE(foundFiles(index, std::string(1'000'000, 'a')).empty());
    // Each invalid byte folds to three bytes, so the folded query is longer than the one passed
    // in.
    EXPECT_TRUE(foundFiles(index, std::string(1'000'000, '\xFF')).empty());
}

TEST(NameIndex, ANameThatHoldsTheQueryTwiceIsOneHit) {
    TreeFixture fixture("/home");
    fixture.file(0, "aaaa", allocated(1));
    const NameIndex index = indexOf(fixture);
    // "aa" occurs in "aaaa" at offsets 0, 1 and 2, yet the node may be listed only once.
    EXPECT_EQ(index.search("aa", 50).files.size(), 1u);
}

TEST(NameIndex, TheRootIsNeverFound) {
    TreeFixture fixture("/data/report");
    fixture.file(0, "report.txt", allocated(1));
    const ScanTree tree = fixture.build();
    // The fixture leaves the root unnamed; a real root is named by its last component.
    ScanTree::Storage storage = tree.storage();
    // The table holds one name per node in node order: the root is node 0 and the file node 1.
    // Both contain the query, so the test would fail if the root were searched by its name.
    storage.names = NameTable{};
    storage.names.append("report");
    storage.names.append("report.txt");
    auto named = ScanTree::fromStorage("/data/report", std::move(storage));
    ASSERT_TRUE(named.has_value());
    const auto index = NameIndex::make(share(std::move(*named)));
    ASSERT_TRUE(index.has_value());
    const NameSearchResults found = index->search("report", 50);
    EXPECT_TRUE(found.folders.empty());
    EXPECT_EQ(found.files, std::vector<int32_t>{1});
}

// The package of size 9 ranks before the plain folder of size 3. The link and the fifo both have
// size 0, so their order comes from their names: "photos-fifo" before "photos-link".
TEST(NameIndex, PackagesAreFoldersAndLinksToFoldersAreFiles) {
    TreeFixture fixture("/home");
    fixture.add(0, "Photos.photoslibrary", {NodeFlags::directory, NodeFlags::package}, allocated(9));
    fixture.file(0, "photos-link", allocated(0), NodeFlags::symlink);
    fixture.file(0, "photos-fifo", allocated(0), NodeFlags::special);
    fixture.folder(0, "photos", allocated(3));
    const NameIndex index = indexOf(fixture);
    EXPECT_EQ(foundFolders(index, "photos"), (std::vector<std::string>{"Photos.photoslibrary", "photos"}));
    EXPECT_EQ(foundFiles(index, "photos"), (std::vector<std::string>{"photos-fifo", "photos-link"}));
}

// Three files tie at 30. "x-deep" comes first because its folder m sorts before the names in x,
// and "xa" beats "xb" although it was added later. With a limit of 2 the tie is cut in that same
// order, so the cut can't depend on the order in which hits are met.
TEST(NameIndex, EqualSizesFollowPathOrder) {
    TreeFixture fixture("/home");
    const int32_t inner = fixture.folder(0, "m", allocated(100));
    fixture.file(0, "x10", allocated(10));
    fixture.file(0, "xb", allocated(30));
    fixture.file(0, "xa", allocated(30));
    fixture.file(inner, "x-deep", allocated(30));
    const NameIndex index = indexOf(fixture);
    // Siblings by the bytes of their names; the folder m and its contents before the later names.
    EXPECT_EQ(foundFiles(index, "x", 2), (std::vector<std::string>{"x-deep", "xa"}));
    EXPECT_EQ(foundFiles(index, "x", 3), (std::vector<std::string>{"x-deep", "xa", "xb"}));
}

// A folder precedes its contents, and siblings compare by raw bytes and not by folded text: B
// (0x42), a (0x61), b (0x62), é (0xC3).
TEST(NameIndex, PathRanksArePreOrderWithSiblingsByNameBytes) {
    TreeFixture fixture("/home");
    const int32_t b = fixture.folder(0, "b");
    const int32_t upper = fixture.folder(0, "B");
    fixture.file(0, "\xC3\xA9");
    fixture.file(0, "a");
    fixture.file(b, "z");
    fixture.file(b, "y");
    fixture.file(upper, "c");
    const NameIndex index = indexOf(fixture);
    const ScanTree& tree = index.tree();
    std::vector<std::string> byRank(size_t(tree.nodeCount()));
    // Inverts the ranks, from node to rank into rank to path. Two nodes with one rank would leave
    // another entry empty and fail the comparison.
    for (const int32_t node : tree.ids()) byRank[index.pathRank()[size_t(node)]] = tree.fullPath(node);
    EXPECT_EQ(byRank, (std::vector<std::string>{"/home", "/home/B", "/home/B/c", "/home/a", "/home/b", "/home/b/y",
                                                "/home/b/z", "/home/\xC3\xA9"}));
}

TEST(NameIndex, KeepsTheBestOfManyHitsAsAFullSortWould) {
    TreeFixture fixture("/home");
    std::vector<int32_t> parents{0};
    for (int i = 0; i < 20; ++i) parents.push_back(fixture.folder(0, "dir" + std::to_string(i), allocated(7)));
    // 7919 shares no factor with 1000, so the numbers in the names are a shuffle of 0 to 999
    // without repeats; i = 1 gives hit919. The files go in turn to the root and the 20 folders, so
    // path order differs from the order of adding.
    for (int i = 0; i < 1'000; ++i) {
        // Sizes repeat, so many ties fall to path order.
        fixture.file(parents[size_t(i % 21)], "hit" + std::to_string((i * 7919) % 1'000), allocated(uint64_t(i % 37)));
    }
    const NameIndex index = indexOf(fixture);
    const ScanTree& tree = index.tree();
    std::vector<int32_t> all;
    for (const int32_t node : tree.ids()) {
        if (tree.rawName(node).starts_with("hit")) all.push_back(node);
    }
    ASSERT_EQ(all.size(), 1'000u);
    // The reference order, by a full sort: larger allocated size first, then lower path rank.
    // Ranks are distinct, so no two nodes tie and the expected list is unambiguous.
    std::sort(all.begin(), all.end(), [&](int32_t a, int32_t b) {
        const uint64_t sizeA = tree.size(a).allocated, sizeB = tree.size(b).allocated;
        return sizeA != sizeB ? sizeA > sizeB : index.pathRank()[size_t(a)] < index.pathRank()[size_t(b)];
    });
    // The limits run from a single hit through one less than the total and exactly the total to
    // more than there are, where the whole list must come back.
    for (const int64_t limit : {1, 3, 50, 249, 250, 999, 1'000, 5'000}) {
        const auto expected = std::vector<int32_t>(all.begin(), all.begin() + std::min<int64_t>(limit, 1'000));
        EXPECT_EQ(index.search("HIT", limit).files, expected) << limit;
    }
}

TEST(NameIndex, TheLargestOfTenFoldersWithLimitOne) {
    TreeFixture fixture("/home");
    // The sizes are i * 3 mod 10, which gives each folder a different one; the largest, 9, belongs
    // to i = 3.
    for (int i = 0; i < 10; ++i) fixture.folder(0, "album " + std::to_string(i), allocated(uint64_t((i * 3) % 10)));
    const NameIndex index = indexOf(fixture);
    EXPECT_EQ(foundFolders(index, "album", 1), std::vector<std::string>{"album 3"});
}

TEST(NameIndex, AHugeLimitReturnsEveryHitWithoutAGiantReservation) {
    TreeFixture fixture("/home");
    fixture.file(0, "one", allocated(1));
    fixture.file(0, "two", allocated(2));
    fixture.folder(0, "ones", allocated(3));
    const NameIndex index = indexOf(fixture);
    // Space has to follow the hits found and not the limit: room for 2^62 entries can't be
    // allocated. Files and folders each get their own list.
    for (const int64_t limit : {int64_t(1) << 62, INT64_MAX}) {
        const NameSearchResults found = index.search("o", limit);
        EXPECT_EQ(namesOf(index, found.files), (std::vector<std::string>{"two", "one"}));
        EXPECT_EQ(namesOf(index, found.folders), std::vector<std::string>{"ones"});
    }
}

// Traces the layout: the root takes only a separator at 0, "docs" starts at 1, "notes.txt" at 6,
// "fi" at 16 and the empty name at 19. The final 20 is the end of the buffer, so a name's length
// is always the next start minus its own, less 1.
TEST(NameIndex, LaysOutFoldedNamesWithStartsAndSeparators) {
    TreeFixture fixture("/home");
    fixture.folder(0, "Docs");
    fixture.file(0, "notes.txt");
    fixture.file(0, "\xEF\xAC\x81");  // the ligature ﬁ: three bytes fold into two
    fixture.file(0, "");             // folds to nothing: only its separator
    const NameIndex index = indexOf(fixture);
    const std::string folded(reinterpret_cast<const char*>(index.folded().data()), index.folded().size());
    // The length is passed explicitly because the text begins with a zero byte and a plain literal
    // would end there.
    EXPECT_EQ(folded, std::string("\0docs\0notes.txt\0fi\0\0", 20));
    EXPECT_EQ(index.starts(), (std::vector<uint32_t>{0, 1, 6, 16, 19, 20}));
    EXPECT_EQ(index.generation(), index.tree().generation());
    // A name that folds to nothing never matches, not even the separators around it.
    EXPECT_EQ(index.search(std::string(2, '\0'), 50), NameSearchResults{});
}

TEST(NameIndex, FindsEveryHitWhereverItsNodeLiesBetweenTheKeptStarts) {
    // Hits next to each other, a few nodes apart and thousands of bytes apart, before and after
    // nodes whose starts are kept, with names whose folding changes their length.
    TreeFixture fixture("/home");
    std::vector<std::string> names;
    for (int i = 0; i < 1'000; ++i) {
        const bool hit = i < 3 || i % 97 == 0 || (i >= 500 && i < 520) || i % 64 == 63 || i == 999;
        // É takes two bytes and folds to one, so for those names an offset in the buffer can't be
        // worked out from the raw lengths.
        std::string name = (i % 5 == 0 ? "\xC3\x89" : "e") + std::string(size_t(i % 50), 'p');
        if (hit) name += (i % 2 ? "NeedLe" : "needle");
        names.push_back(name + std::to_string(i));
        fixture.file(0, names.back(), allocated(1));
    }
    const NameIndex index = indexOf(fixture);
    const ScanTree& tree = index.tree();
    std::vector<int32_t> expected;
    // The expected nodes come from folding and searching each name by itself, without the shared
    // buffer. The root is left out, as it is in the index.
    for (const int32_t node : tree.ids()) {
        if (node != 0 && text::searchFolded(tree.rawName(node)).find("needle") != std::string::npos)
            expected.push_back(node);
    }
    std::vector<int32_t> found = index.search("NEEDLE", 5'000).files;
    // Search returns hits in path order here, since the sizes are equal. Both lists are compared
    // by node id instead.
    std::ranges::sort(found);
    EXPECT_EQ(found, expected);
    const std::vector<uint32_t> starts = index.starts();
    ASSERT_EQ(starts.size(), size_t(tree.nodeCount()) + 1);
    for (const int32_t node : tree.ids()) {
        const std::string folded = node == 0 ? std::string() : text::searchFolded(tree.rawName(node));
        // Each name takes its folded bytes and one separator, and the root counts as an empty
        // name. The starts therefore have one entry more than there are nodes, the last being the
        // buffer's size.
        ASSERT_EQ(starts[size_t(node) + 1] - starts[size_t(node)], folded.size() + 1) << node;
        ASSERT_EQ(index.folded()[starts[size_t(node) + 1] - 1], 0) << node;
    }
    EXPECT_EQ(starts.back(), index.folded().size());
}

// A zero byte kept inside a name would look like its end. Folding drops it, so "a\0b" is stored as
// "ab" and is found by that query.
TEST(NameIndex, NamesWithZeroBytesKeepTheSeparatorsTheOnlyZeros) {
    TreeFixture fixture("/home");
    fixture.file(0, std::string("a\0b", 3), allocated(1));
    const NameIndex index = indexOf(fixture);
    const std::string folded(reinterpret_cast<const char*>(index.folded().data()), index.folded().size());
    EXPECT_EQ(folded, std::string("\0ab\0", 4));
    EXPECT_EQ(index.search("ab", 50).files, std::vector<int32_t>{1});
}

TEST(NameIndex, TwoBuildsOfOneTreeAreIdentical) {
    TreeFixture fixture("/home");
    const int32_t folder = fixture.folder(0, "Zeta");
    // Names are added in falling number order and spread over two parents, so the path ranks have
    // to be sorted out and don't simply follow the node ids.
    for (int i = 0; i < 50; ++i) fixture.file(i % 2 ? folder : 0, "f\xC3\xA9" + std::to_string(50 - i), allocated(3));
    const auto tree = share(fixture.build());
    const auto first = NameIndex::make(tree);
    const auto second = NameIndex::make(tree);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(std::ranges::equal(first->folded(), second->folded()));
    EXPECT_TRUE(std::ranges::equal(first->starts(), second->starts()));
    EXPECT_TRUE(std::ranges::equal(first->pathRank(), second->pathRank()));
}

TEST(NameIndex, ATreeWhoseFoldedNamesPassTheLimitGetsNoIndex) {
    TreeFixture fixture("/home");
    fixture.file(0, "abc");
    fixture.file(0, "de");
    const auto tree = share(fixture.build());
    // 1 + 4 + 3 bytes with the separators.
    EXPECT_TRUE(NameIndex::make(tree, 8).has_value());
    // The limit is inclusive: a buffer of exactly 8 bytes still gets an index, and at 7 make
    // returns no value.
    EXPECT_FALSE(NameIndex::make(tree, 7).has_value());
    EXPECT_FALSE(NameIndex::make(tree, 0).has_value());
}

TEST(NameIndex, FindsTheFirstOccurrenceWhereverItEnds) {
    // Every needle position in buffers of every length up to a few words, so that matches fall in
    // the word-at-a-time part, across its edge and in the one-at-a-time tail.
    for (size_t length = 1; length <= 40; ++length) {
        for (size_t m = 1; m <= std::min<size_t>(length, 9); ++m) {
            for (size_t at = 0; at + m <= length; ++at) {
                std::string buffer(length, 'x');
                std::string needle(m, 'n');
                // The needle starts with a, ends with z and has n between, while the buffer is
                // filled with x, so it can occur only at `at`. The decoy needs at least three
                // bytes to differ in the middle, and a gap of one byte before the match.
                needle.front() = 'a';
                needle.back() = m > 1 ? 'z' : 'a';
                buffer.replace(at, m, needle);
                // A decoy with the right first and last bytes only, before the match.
                if (at >= m + 1 && m >= 3) buffer.replace(0, m, "a" + std::string(m - 2, 'q') + "z");
                const std::vector<uint8_t> bytes(buffer.begin(), buffer.end());
                ASSERT_EQ(findSubstring(bytes, 0, bytesOf(needle)), at) << length << " " << m << " " << at;
                // The search may begin right at the match, but one byte later it must find
                // nothing.
                ASSERT_EQ(findSubstring(bytes, at, bytesOf(needle)), at);
                ASSERT_EQ(findSubstring(bytes, at + 1, bytesOf(needle)), notFound);
            }
        }
    }
    // The edge cases: an empty needle, a start past the end, a needle longer than the buffer and
    // an empty buffer. Each reports notFound and must not read outside the bytes.
    const std::vector<uint8_t> bytes{'a', 'b'};
    EXPECT_EQ(findSubstring(bytes, 0, {}), notFound);
    EXPECT_EQ(findSubstring(bytes, 3, bytesOf("a")), notFound);
    EXPECT_EQ(findSubstring(bytes, 0, bytesOf("abc")), notFound);
    EXPECT_EQ(findSubstring({}, 0, bytesOf("a")), notFound);
}

// The folded buffer is 13 bytes long and "q" sits at offset 11, with only its separator after it.
// That is past the first eight-byte word and too near the end for a second full one.
TEST(NameIndex, TheLastNameIsFoundInTheBuffersTail) {
    TreeFixture fixture("/home");
    fixture.file(0, "first.txt", allocated(1));
    fixture.file(0, "q", allocated(2));
    const NameIndex index = indexOf(fixture);
    EXPECT_EQ(foundFiles(index, "q"), std::vector<std::string>{"q"});
    EXPECT_EQ(foundFiles(index, "t.tx"), std::vector<std::string>{"first.txt"});
}
