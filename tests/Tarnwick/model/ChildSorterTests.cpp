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

const std::string composedE = "\xC3\xA9", decomposedE = "e\xCC\x81";

TEST(ChildSorterNames, NumericRunsByValue) {
    EXPECT_EQ(ChildSorter::compareNames("file2", "file10"), std::weak_ordering::less);
    EXPECT_EQ(ChildSorter::compareNames("file10", "file2"), std::weak_ordering::greater);
}

TEST(ChildSorterNames, CollatorTiesGoToBytesUnlessCanonicallyEqual) {
    // Leading zeros do not change a number's value, so only the bytes tell these apart.
    EXPECT_EQ(ChildSorter::compareNames("file001", "file01"), std::weak_ordering::less);
    EXPECT_EQ(ChildSorter::compareNames("file1", "file01"), std::weak_ordering::greater);
    EXPECT_EQ(ChildSorter::compareNames(composedE + "t", decomposedE + "t"), std::weak_ordering::equivalent);
    EXPECT_EQ(ChildSorter::compareNames("same", "same"), std::weak_ordering::equivalent);
}

// The collation keys must order names exactly as the collator compares them.
TEST(ChildSorterNames, AgreesWithTheCollatorOnAMixedList) {
    std::vector<std::string> names{"file10", "file2", "File2", "file1", "a", "A", "b", "B", "ete", composedE + "t" + composedE,
                                   "Zebra", "zebra", "_x", ".hidden", "10", "9", "a b", "a-b", "ab", "\xE6\x97\xA5\xE6\x9C\xAC",
                                   "\xD0\x96", "stra\xC3\x9F" "e", "strasse", "x\xFFy", "x\xFEy", "", "~", "A1b", "a01b"};
    std::mt19937 random(7);
    std::shuffle(names.begin(), names.end(), random);
    std::vector<std::string> byCollator = names, byNameOrder = names;
    std::stable_sort(byCollator.begin(), byCollator.end(), [](const std::string& a, const std::string& b) {
        return Tarnwick::text::localizedStandardCompare(a, b) < 0;
    });
    std::stable_sort(byNameOrder.begin(), byNameOrder.end(),
                     [](const std::string& a, const std::string& b) { return ChildSorter::compareNames(a, b) < 0; });
    EXPECT_EQ(byNameOrder, byCollator);
}

} // namespace
