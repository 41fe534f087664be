/*
 * Covers functions for text that need not be valid UTF-8: repair and validation, canonical
 * comparison, ordering for people and lowercasing. Composed and decomposed é run through several
 * tests, since they are one letter to canonicallyEqual but two byte strings to byteCompare, and
 * localizedStandardCompare falls back on the bytes when collation finds no difference.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/CaseMapping.h"
#include "Tarnwick/text/LocalizedCompare.h"
#include "Tarnwick/text/Utf8.h"

using namespace Tarnwick::text;

namespace {
// U+FFFD, the replacement character, in UTF-8.
const std::string fffd = "\xEF\xBF\xBD";
}

TEST(Utf8, RepairsEachMaximalInvalidSubpart) {
    struct Case {
        std::string bytes;
        std::string repaired;
    };
    // A start byte with the continuation bytes that fit it is one subpart and gets one mark. After
    // ED the byte A0 is not allowed, so a surrogate breaks into three single bytes; C0 can start
    // nothing at all.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"f\xFFo", "f" + fffd + "o"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xC3", fffd},                            // truncated two-byte sequence
        {"\xE2\x82", fffd},                        // truncated three-byte sequence: one subpart
        {"\xE2\x82x", fffd + "x"},
        {"\xC0\xAF", fffd + fffd},                 // overlong: each byte on its own
        {"\xED\xA0\x80", fffd + fffd + fffd},      // surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repairedUtf8(c.bytes), c.repaired);
        EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.repaired);
    }
}

TEST(CanonicalText, ComparesComposedAndDecomposedAsEqual) {
    EXPECT_TRUE(canonicallyEqual("caf\xC3\xA9", "cafe\xCC\x81"));
    EXPECT_FALSE(canonicallyEqual("cafe", "caf\xC3\xA9"));
    EXPECT_EQ(canonicalForm("cafe\xCC\x81"), "caf\xC3\xA9");
    // Invalid bytes have no canonical form: only identical bytes are equal.
    EXPECT_FALSE(canonicallyEqual("a\xFF", "a\xFE"));
    EXPECT_TRUE(canonicallyEqual("a\xFF", "a\xFF"));
    // One invalid byte leaves the whole text as it is, so even e with its combining accent is not
    // composed.
    EXPECT_EQ(canonicalForm("a\xFF" "e\xCC\x81"), "a\xFF" "e\xCC\x81");
}

TEST(CanonicalText, PrefixTestWorksOnCanonicalForms) {
    EXPECT_TRUE(hasCanonicalPrefix("/Users/Ame\xCC\x81lie/file", "/Users/Am\xC3\xA9lie/"));
    // By the bytes of the decomposed spelling, Ame would be a prefix; in canonical form the accent
    // is part of the letter.
    EXPECT_FALSE(hasCanonicalPrefix("/Users/Am\xC3\xA9lie", "/Users/Ame"));
    EXPECT_TRUE(hasCanonicalPrefix("/a/b", "/a/"));
    EXPECT_FALSE(hasCanonicalPrefix("/ab", "/a/"));
}

TEST(LocalizedCompare, OrdersNamesAsPeopleExpect) {
    std::vector<std::string> names = {"file10", "File2", "file2", "file1", "b", "a", "\xC3\xA9t\xC3\xA9", "ete"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return localizedStandardCompare(a, b) == std::strong_ordering::less;
    });
    const auto position = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(position("file1"), position("file2"));
    EXPECT_LT(position("file2"), position("file10"));
    EXPECT_LT(position("File2"), position("file10"));
    EXPECT_LT(position("a"), position("b"));
    EXPECT_LT(position("ete"), position("\xC3\xA9t\xC3\xA9"));
}

TEST(LocalizedCompare, IsTotalThroughByteOrder) {
    // Canonically equivalent spellings collate equal; the bytes still tell them apart.
    const std::string composed = "\xC3\xA9", decomposed = "e\xCC\x81";
    EXPECT_NE(localizedStandardCompare(composed, decomposed), std::strong_ordering::equal);
    EXPECT_EQ(localizedStandardCompare(composed, decomposed), byteCompare(composed, decomposed));
    EXPECT_EQ(localizedStandardCompare("x", "x"), std::strong_ordering::equal);
    EXPECT_EQ(byteCompare("ab", "abc"), std::strong_ordering::less);
    // Bytes compare as unsigned: FF is 255 and comes after a, whereas a signed char would put it
    // first.
    EXPECT_EQ(byteCompare("\xFF", "a"), std::strong_ordering::greater);
    // Repair would turn both into the same text, so the raw bytes have to decide.
    EXPECT_NE(localizedStandardCompare("a\xFF", "a\xFE"), std::strong_ordering::equal);
}

TEST(CaseMapping, LowercasesWithoutLocale) {
    EXPECT_EQ(lowercased("README.TXT"), "readme.txt");
    EXPECT_EQ(lowercased("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(lowercased("I"), "i"); // no Turkish dotless i, whatever the machine's locale
    // An invalid byte comes out as U+FFFD, so the result can be longer than the input.
    EXPECT_EQ(lowercased("A\xFF"), "a" + fffd);
}

TEST(LocalizedCompare, IgnoresCaseBeforeLettersEvenInThePosixLocale) {
    // By bytes C (hex 43) comes before a (hex 61), so this holds only if letters are compared
    // before case.
    EXPECT_EQ(localizedStandardCompare("a", "C"), std::strong_ordering::less);
    EXPECT_EQ(localizedStandardCompare("apple", "Banana"), std::strong_ordering::less);
}

TEST(LocalizedCompare, MarksInAnotherOrderCollateEqualAndFallToBytes) {
    const std::string acuteThenDot = "a\xCC\x81\xCC\xA3", dotThenAcute = "a\xCC\xA3\xCC\x81";
    EXPECT_EQ(localizedStandardCompare(acuteThenDot, dotThenAcute), byteCompare(acuteThenDot, dotThenAcute));
    // Bytes alone would give less, as 81 comes before A3; greater shows that the letters after the
    // marks decide first.
    EXPECT_EQ(localizedStandardCompare(acuteThenDot + "b", dotThenAcute + "a"), std::strong_ordering::greater);
}

TEST(Utf8, AsciiCheckSeesEveryByte) {
    // Lengths up to 23 with the odd byte at each position would expose a check that reads eight
    // bytes at a time and misses the tail.
    for (size_t length = 0; length < 24; ++length) {
        const std::string ascii(length, 'a');
        EXPECT_TRUE(isAscii(ascii)) << length;
        for (size_t at = 0; at < length; ++at) {
            std::string marked = ascii;
            marked[at] = '\xC3';
            EXPECT_FALSE(isAscii(marked)) << length << " " << at;
        }
    }
}
