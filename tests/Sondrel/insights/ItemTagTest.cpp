/*
 * Checks how node flags become tags and labels, when insight rows count as equal, and how raw file
 * names become text for display. Most tests are tables of input and expected output, so a new rule
 * usually means a new row.
 */
#include "Sondrel/insights/ItemTagTest.h"

#include <string>
#include <vector>

#include <QtTest>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/insights/ItemTag.h"

using namespace Sondrel;
using Tarnwick::NodeFlags;

namespace {

NodeFlags flags(uint16_t bits) { return NodeFlags(bits); }

} // namespace

// The result follows a fixed display order, not the order of the bits. Some tags exclude others:
// 0x1000 alone gives mayShareStorage, but together with 0x8000 only clone remains, and with 0x10
// only cloudOnly. Bits without a tag are ignored.
void ItemTagTest::tagsFollowTheFlagsInDisplayOrder() {
    using enum ItemTag;
    struct Case {
        const char* what;
        uint16_t bits;
        bool duplicate;
        std::vector<ItemTag> expected;
    };
    const std::vector<Case> cases{
        {"nothing", 0, false, {}},
        {"duplicate only", 0, true, {duplicate}},
        {"clone wins over may share", 0x8000 | 0x1000, false, {clone}},
        {"cloud-only never may share", 0x10 | 0x1000, false, {cloudOnly}},
        {"may share alone", 0x1000, false, {mayShareStorage}},
        {"every bit and duplicate", 0xFFFF, true, {cloudOnly, contentsUnknown, hardLink, clone, duplicate, unreadable, excluded}},
        {"untagged bits", 0x0001 | 0x0002 | 0x0800, false, {}},
    };
    for (const Case& c : cases)
        QVERIFY2(tags(flags(c.bits), c.duplicate) == c.expected, c.what);
}

void ItemTagTest::smallItemsDropMayShareStorage() {
    // The limit is inclusive: at 999,999 bytes mayShareStorage is dropped, at 1,000,000 it stays.
    // Other tags do not depend on size, so a clone of 0 bytes keeps its tag.
    const NodeFlags shared = flags(0x1000 | 0x0100);
    QVERIFY((displayTags(shared, 999'999, true) == std::vector{ItemTag::hardLink, ItemTag::duplicate}));
    QVERIFY((displayTags(shared, 1'000'000, true) ==
             std::vector{ItemTag::hardLink, ItemTag::mayShareStorage, ItemTag::duplicate}));
    QVERIFY((displayTags(flags(0x8000), 0, false) == std::vector{ItemTag::clone}));
}

void ItemTagTest::labelsReadInTagOrder() {
    QCOMPARE(tagLabels(flags(0x10 | 0x200), true), (QStringList{"Cloud-only", "Duplicate", "Unreadable"}));
    QCOMPARE(label(ItemTag::safeToRebuild), QString("Safe to rebuild"));
    QCOMPARE(label(ItemTag::mayShareStorage), QString("May share storage"));
    QCOMPARE(label(ItemTag::synced), QString("Synced"));
}

void ItemTagTest::rowsDifferingOnlyInTagOrderAreUnequal() {
    InsightRow a{"a", "/a", 3, {10, 4096}, {ItemTag::duplicate, ItemTag::synced}, std::nullopt};
    InsightRow b = a;
    QVERIFY(a == b);
    b.tags = {ItemTag::synced, ItemTag::duplicate};
    QVERIFY(a != b);
    // Reset to `a` before each change, so every comparison differs in one field only.
    b = a;
    // A detail that is present but empty is not the same as no detail.
    b.detail = QString();
    QVERIFY(a != b);
    b = a;
    b.setName("a\xFF");
    InsightRow c = a;
    c.setName("a\xFE");
    QVERIFY(b != c); // both repair to the same text, but rows compare bytes
}

// Control characters, line separators and direction marks are written as visible escapes, so a
// name can neither break the line nor reorder the text around it. Ordinary accents and symbols
// pass unchanged, and a byte that is not valid UTF-8 becomes U+FFFD.
void ItemTagTest::displayTextEscapesWhatCouldBreakTheLine() {
    struct Case {
        std::string bytes;
        QString expected;
    };
    const std::vector<Case> cases{
        {"a\nb", "a\\nb"},
        {"a\tb", "a\\tb"},
        {"\x1B[31m", "\\x1B[31m"},
        {"x\x7F", "x\\x7F"},
        {"\xC2\x85", "\\x85"},
        {"\xFF", QString(QChar(0xFFFD))},
        {"evil\xE2\x80\xAEgpj.exe", "evil\\u202Egpj.exe"},
        {"\xE2\x81\xA6", "\\u2066"},
        {"two\xE2\x80\xA8lines", "two\\u2028lines"},
        {"two\xE2\x80\xA9paragraphs", "two\\u2029paragraphs"},
        {"a\rb\x0B\x0C", "a\\x0Db\\x0B\\x0C"},
        {"Holiday Photos", "Holiday Photos"},
        {"Caf\xC3\xA9 \xE2\x9C\x93", QString::fromUtf8("Caf\xC3\xA9 \xE2\x9C\x93")},
        {"", ""},
    };
    for (const Case& c : cases)
        QCOMPARE(displayText(c.bytes), c.expected);
}
