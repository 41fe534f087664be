/*
 * PropertyList::parseXml is held to small XML documents written as string literals: one it must
 * read in full, a list it must refuse, nestings around its depth limit, and thousands of damaged
 * copies of a good document. An accepted document comes back as a tree in which a dictionary keeps
 * its keys and values as two lists with matching positions. A refusal is an empty result, so a
 * plain truth check tells the two apart.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/rules/PropertyList.h"

using Tarnwick::PropertyList;

namespace {

TEST(PropertyList, ReadsDictionariesArraysAndStrings) {
    const auto list = PropertyList::parseXml(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY x \"y\"> ]>\n"
        "<plist version='1.0'><dict>"
        "<key>a</key><string>one &amp; &lt;two&gt; &#x263A;</string>"
        "<key>b</key><array><string/><integer>3</integer><date>2024-01-01T00:00:00Z</date><false/></array>"
        "<key>c</key><dict/>"
        "<key>a</key><string><![CDATA[<last>]]></string>"
        "<key/><data>AAEC</data>"
        "</dict></plist>\n<!-- trailing comment -->\n");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->kind, PropertyList::Kind::dictionary);
    // Keys stay in document order with repeats and the empty key kept, so keys[i] belongs to
    // values[i]. The second "a" is at index 3, which is why values[0] below still holds the first
    // text.
    ASSERT_EQ(list->keys, (std::vector<std::string>{"a", "b", "c", "a", ""}));
    // The character reference 263A comes out as UTF-8, the three bytes E2 98 BA.
    EXPECT_EQ(list->values[0].text, "one & <two> \xE2\x98\xBA");
    EXPECT_EQ(list->value("a")->text, "<last>"); // a repeated key: the last one counts
    const PropertyList& array = list->values[1];
    ASSERT_EQ(array.kind, PropertyList::Kind::array);
    ASSERT_EQ(array.values.size(), 4u);
    EXPECT_EQ(array.values[0].kind, PropertyList::Kind::string);
    EXPECT_EQ(array.values[1].kind, PropertyList::Kind::other);
    EXPECT_EQ(list->value("c")->kind, PropertyList::Kind::dictionary);
    EXPECT_EQ(list->value("missing"), nullptr);
    // Asking an array for a key gives null, just as a missing key does.
    EXPECT_EQ(array.value("a"), nullptr);
}

TEST(PropertyList, RefusesAnythingMalformed) {
    const std::vector<std::string> cases{
        "",
        "bplist00\x01\x02",
        "<plist>",
        "<plist></plist>",
        "<plist><dict></plist>",
        "<plist><dict><key>a</key></dict></plist>",           // a key without a value
        "<plist><dict><string>a</string></dict></plist>",     // a value without a key
        "<plist><string>a</string><string>b</string></plist>", // two values
        "<plist><string>a</strin></plist>",
        "<plist><string>&bogus;</string></plist>",
        "<plist><string>&#0;</string></plist>",
        "<plist><string>&#xD800;</string></plist>",
        "<plist><string>&#x110000;</string></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><unknown/></plist>",
        "<plist><string>a</string></plist> junk",
        "<plist><string><![CDATA[open</string></plist>",
        "<plist><!-- open <string>a</string></plist>",
        "<plist><string a=\"x>y\">ok</string></plist> <!DOCTYPE late>",
        "<plist><string a=\"unterminated>a</string></plist>",
    };
    // The streamed bytes name the failing document, since the loop itself gives no index.
    for (const std::string& bytes : cases) EXPECT_FALSE(PropertyList::parseXml(bytes)) << bytes;
}

TEST(PropertyList, NestingIsBounded) {
    const auto nested = [](size_t depth) {
        std::string xml = "<plist>";
        for (size_t i = 0; i < depth; ++i) xml += "<array>";
        for (size_t i = 0; i < depth; ++i) xml += "</array>";
        return xml + "</plist>";
    };
    // The limit counts the arrays alone and is inclusive: maxDepth of them inside the plist
    // element still parse, and one more does not.
    EXPECT_TRUE(PropertyList::parseXml(nested(PropertyList::maxDepth)));
    EXPECT_FALSE(PropertyList::parseXml(nested(PropertyList::maxDepth + 1)));
    // Far past the limit, a recursive reader that checked its depth too late would run out of
    // stack here.
    EXPECT_FALSE(PropertyList::parseXml(nested(100000)));
}

} // namespace

namespace {

// Mutated documents: every answer is fine as long as reading neither crashes nor overreads.
TEST(PropertyList, SurvivesMutatedInput) {
    const std::string valid =
        "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"x.dtd\"><plist version=\"1.0\"><dict>"
        "<key>MobileAssetProperties</key><dict><key>SimulatorVersion</key><string>17.2 &amp; <![CDATA[x]]></string>"
        "</dict><key>list</key><array><integer>1</integer><true/><data>AA==</data></array></dict></plist>";
    const std::string alphabet = "<>/!?[]&#;\"'=-x ";
    // The fixed seed makes each run produce the same documents, so a failure can be repeated.
    uint32_t seed = 7;
    const auto next = [&](size_t bound) {
        seed = seed * 1664525 + 1013904223;
        // The low eight bits are dropped because in a generator that wraps at a power of two they
        // repeat quickly; the lowest one merely alternates. The bound must not be 0.
        return size_t(seed >> 8) % bound;
    };
    size_t parsed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = valid;
        for (size_t edits = 1 + next(4); edits > 0; --edits) {
            // The size cannot reach 0 here: at most four edits remove at most eight bytes each,
            // far fewer than the document has.
            const size_t at = next(bytes.size());
            switch (next(3)) {
            case 0: bytes[at] = alphabet[next(alphabet.size())]; break;
            // Near the end, erase removes just the bytes that are left.
            case 1: bytes.erase(at, 1 + next(8)); break;
            default: bytes.insert(at, 1, alphabet[next(alphabet.size())]); break;
            }
        }
        // Every tenth document is also cut short; the + 1 lets the cut fall anywhere from an empty
        // text to the full length.
        if (round % 10 == 0) bytes.resize(next(bytes.size() + 1));
        if (PropertyList::parseXml(bytes)) ++parsed;
    }
    // A parser that refused everything would survive the loop too, so some documents must still
    // have been accepted.
    EXPECT_GT(parsed, 0u);
}

} // namespace
