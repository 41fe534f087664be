#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/text/CollationKeys.h"
#include "Tarnwick/text/LocalizedCompare.h"

using namespace Tarnwick::text;

namespace {

std::vector<std::string> mixedNames(size_t count) {
    const std::vector<std::string> parts{"file", "File", "f\xC3\xA9", "e\xCC\x81", "2", "10", "010", " ", "-", "x\xFFy", ""};
    std::mt19937 random(5);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        for (int p = 0, n = 1 + int(random() % 4); p < n; ++p) name += parts[random() % parts.size()];
        names.push_back(name);
    }
    return names;
}

std::string keyOf(const std::string& text) {
    std::string key;
    appendCollationKey(text, key);
    return key;
}

// Split into pieces made on several threads or made in one, each key is the text's own.
TEST(CollationKeys, EachKeyIsTheTextsOwnWhateverThePieces) {
    const auto names = mixedNames(300);
    for (size_t pieceSize : {size_t(1), size_t(7), size_t(1000)}) {
        const CollationKeys keys(names.size(), [&](size_t i) { return std::string_view(names[i]); }, pieceSize);
        ASSERT_EQ(keys.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(keys[i], keyOf(names[i])) << "piece size " << pieceSize;
    }
}

// The keyed sort gives the order of comparing the keys themselves, both ways, with equal keys left to
// the tie order (here: the index, to show it is asked only for equal keys).
TEST(CollationKeys, SortsAsTheKeysCompareAndLeavesEqualKeysToTheTieOrder) {
    auto names = mixedNames(500);
    names.insert(names.end(), {"same", "same", "file01", "file1", "file001"});
    const CollationKeys keys(names.size(), [&](size_t i) { return std::string_view(names[i]); }, 64);
    for (const bool ascending : {true, false}) {
        std::vector<uint32_t> expected(names.size());
        std::iota(expected.begin(), expected.end(), 0u);
        std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
            const auto order = byteCompare(keys[a], keys[b]);
            return ascending ? order < 0 : order > 0;
        });
        std::vector<uint32_t> sorted(names.size());
        std::iota(sorted.begin(), sorted.end(), 0u);
        keys.sort(sorted, ascending, [&](uint32_t a, uint32_t b) {
            EXPECT_EQ(keys[a], keys[b]);
            return a < b;
        });
        EXPECT_EQ(sorted, expected) << (ascending ? "ascending" : "descending");
    }
}

// Short runs take another path: each short slice of a long list sorts as the same slice sorted alone
// through the long path would.
TEST(CollationKeys, ShortRunsSortAsLongOnes) {
    const auto names = mixedNames(400);
    const CollationKeys keys(names.size(), [&](size_t i) { return std::string_view(names[i]); });
    std::vector<uint32_t> all(names.size());
    std::iota(all.begin(), all.end(), 0u);
    const auto tie = [](uint32_t a, uint32_t b) { return a > b; };
    for (size_t length : {size_t(2), size_t(5), size_t(12), size_t(13)}) {
        for (const bool ascending : {true, false}) {
            std::vector<uint32_t> shortRun(all.begin(), all.begin() + length);
            keys.sort(shortRun, ascending, tie);
            std::vector<uint32_t> expected(all.begin(), all.begin() + length);
            std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
                const auto order = byteCompare(keys[a], keys[b]);
                if (order != 0) return ascending ? order < 0 : order > 0;
                return tie(a, b);
            });
            EXPECT_EQ(shortRun, expected) << length;
        }
    }
}

TEST(CollationKeys, AnEmptyListSortsToNothing) {
    const CollationKeys keys(0, [](size_t) { return std::string_view(); });
    std::vector<uint32_t> none;
    keys.sort(none, true, [](uint32_t, uint32_t) { return false; });
    EXPECT_TRUE(none.empty());
}

} // namespace
