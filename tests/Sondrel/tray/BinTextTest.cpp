/*
 * Checks the texts a person reads before and after items move to the Bin: warnings, reasons for
 * skipping, the confirmation and the final report. Each test builds plain values in memory, asks
 * them for their text and compares it with literal wording, so no file is touched. planOf()
 * supplies a plan with a fixed total, and linesOf() cuts a message into lines so that order and
 * blank lines can be checked too.
 */
#include "Sondrel/tray/BinTextTest.h"

#include <string>
#include <unordered_set>
#include <vector>

#include <QtTest>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/tray/BinPlan.h"
#include "Sondrel/tray/TrayItem.h"

using namespace Sondrel;

namespace {

// Fields not set here keep their defaults, so a message built from this plan holds just the names,
// the size line and, when inside is above zero, the line about nested items.
BinPlan planOf(std::vector<std::string> names, int inside = 0) {
    BinPlan plan;
    plan.names = std::move(names);
    plan.inside = inside;
    plan.total = 1500000;
    return plan;
}

// Empty parts are kept by split, so a blank separator line shows up as an empty entry and counts
// towards the indexes used below.
QStringList linesOf(const QString& message) { return message.split(QLatin1Char('\n')); }

} // namespace

// A trailing slash must not leave the name empty: "/Users/a/Projects/app/" still gives "app", and
// "photo.jpg", which has no slash, is used whole.
void BinTextTest::warningsNameTheLastComponent() {
    const PlatformWording mac = PlatformWording::macOS();
    struct Case {
        TrayWarning warning;
        QString expected;
    };
    const std::vector<Case> cases{
        {TrayWarning::reviewFirst("/Users/a/Projects/app"),
         "app is marked review first: check what it holds before removing it."},
        {TrayWarning::coveredByParent("/Users/a/Projects/app/"), "app is inside another item here, so it's counted once."},
        {TrayWarning::cloudOnly("/x/Report.pdf"), "Report.pdf is only in the cloud: removing it frees nothing on this Mac."},
        {TrayWarning::everyCopySelected("photo.jpg"), "Every copy of photo.jpg is here. Keep at least one."},
    };
    // The wording is passed in, so "this Mac" is expected whatever system runs the test; the call
    // without it must say "this computer".
    for (const Case& c : cases) QCOMPARE(c.warning.text(mac), c.expected);
    QCOMPARE(TrayWarning::cloudOnly("/x/y").text(), "y is only in the cloud: removing it frees nothing on this computer.");
}

// The string literal is split before "fdp.exe" because a hex escape takes in each hex digit that
// follows, and "f" and "d" are hex digits.
void BinTextTest::warningsAndSkipsEscapeNames() {
    // A name with a line feed and a bidi override must stay on its own line and in its own order.
    const std::string name = "evil\n\xE2\x80\xAE" "fdp.exe";
    const QString warning = TrayWarning::reviewFirst("/home/me/" + name).text();
    const QString skip = BinSkip{name, BinSkip::Reason::gone, {}}.text();
    // Both kinds of text go through the same three checks, as each puts the file name into its
    // sentence separately.
    for (const QString& text : {warning, skip}) {
        QVERIFY2(!text.contains(QLatin1Char('\n')), qPrintable(text));
        QVERIFY2(!text.contains(QChar(0x202E)), qPrintable(text));
        QVERIFY2(text.startsWith("evil\\n\\u202E"), qPrintable(text));
    }
    // A name holding "%2" is not taken for a place holder.
    QCOMPARE(BinSkip::failedWith("100%2", "Its drive is full.").text(), "100%2: couldn't be moved. Its drive is full.");
}

void BinTextTest::skipTextsFollowTheName() {
    using enum BinSkip::Reason;
    const PlatformWording mac = PlatformWording::macOS();
    struct Case {
        BinSkip::Reason reason;
        QString expected;
    };
    const std::vector<Case> cases{
        {cloudOnly, "a: only in the cloud. Moving it would delete it there and free nothing on this Mac."},
        {holdsCloudOnly, "a: holds items that are only in the cloud. Moving it would delete them there."},
        {needsRescan, "a: Velorin can't see inside it without a scan. Rescan, then try again."},
        {couldntLookInside, "a: the scan couldn't read all of it, so Velorin can't check what it holds."},
        {protectedFolder, "a: a folder Velorin never moves."},
        {gone, "a: no longer there."},
        {changed, "a: changed since the scan. Rescan, then try again."},
        {failed, "a: couldn't be moved. "},
    };
    // The detail is empty here, so the text for failed stops after "couldn't be moved. " with the
    // space that would precede a detail.
    for (const Case& c : cases) QCOMPARE(BinSkip({"a", c.reason, {}}).text(mac), c.expected);
}

void BinTextTest::equalityAndHashOfSkipsAndItems() {
    // The detail counts in a comparison when the reason is failed, but is ignored for gone, whose
    // text doesn't show it.
    QVERIFY(BinSkip::failedWith("a", "x") != BinSkip::failedWith("a", "y"));
    QVERIFY((BinSkip{"a", BinSkip::Reason::gone, "ignored"}) == (BinSkip{"a", BinSkip::Reason::gone, {}}));
    // Three insertions leave two entries: the equal pair must hash alike to collapse, while the
    // same path with another kind of warning stays separate.
    const std::unordered_set<TrayWarning> warnings{TrayWarning::reviewFirst("/a"), TrayWarning::reviewFirst("/a"),
                                                   TrayWarning::cloudOnly("/a")};
    QCOMPARE(warnings.size(), size_t{2});
    TrayItem item;
    item.path = "/a";
    TrayItem other = item;
    // Name, path and the rest are equal here, so the status alone has to make the two items
    // differ.
    other.status = TrayItem::Status::changed;
    QVERIFY(item != other);
}

// The title adds the nested items to the named ones, so one name with one inside gives "Move 2
// items". The message then explains the difference, in the singular or plural form to match.
void BinTextTest::confirmationTitleCountsNamesAndInside() {
    QCOMPARE(planOf({"a"}).confirmationText(false).title, "Move 1 item to the Bin?");
    const BinPromptText withInside = planOf({"a"}, 1).confirmationText(false);
    QCOMPARE(withInside.title, "Move 2 items to the Bin?");
    QVERIFY(linesOf(withInside.message).contains("1 item here is inside one of these and goes with it."));
    QVERIFY(linesOf(planOf({"a", "b"}, 3).confirmationText(false).message)
                .contains("3 items here are inside these and go with them."));
}

// Ten names give eight bullets and "and 2 more"; exactly eight names give eight bullets and no
// such line, which pins the limit from both sides.
void BinTextTest::confirmationListsAtMostEightNames() {
    struct Case {
        int names;
        int bullets;
        QString more;
    };
    for (const Case& c : {Case{10, 8, "and 2 more"}, Case{8, 8, ""}, Case{3, 3, ""}}) {
        std::vector<std::string> names;
        for (int i = 0; i < c.names; ++i) names.push_back("item" + std::to_string(i));
        const QStringList lines = linesOf(planOf(names, 5).confirmationText(false).message);
        // Counting stops at the first line that isn't a bullet, so the bullets have to stand
        // together at the top of the message.
        int bullets = 0;
        while (bullets < lines.size() && lines[bullets].startsWith(QStringLiteral("\u2022 "))) ++bullets;
        QCOMPARE(bullets, c.bullets);
        QCOMPARE(lines[0], QStringLiteral("\u2022 item0"));
        const bool hasMore = !c.more.isEmpty();
        // filter() returns each matching line, so comparing with an empty list also proves that no
        // "and N more" line appears when all names fit.
        QCOMPARE(lines.filter(QRegularExpression("^and \\d+ more$")), hasMore ? QStringList{c.more} : QStringList{});
        // The nested-items line follows the names directly: at index 8 + 1 = 9 for ten names, at 8
        // for eight and at 3 for three.
        QCOMPARE(lines[bullets + (hasMore ? 1 : 0)], "5 items here are inside these and go with them.");
    }
}

void BinTextTest::confirmationMessageInOrder() {
    const PlatformWording mac = PlatformWording::macOS();
    // The size comes from the same formatter and the same unit flag as the message, so this test
    // is about the sentence and not about number formatting.
    const QString about = "About " + formatByteCount(1500000, false) + " on this Mac, freed when you empty the Bin.";
    QCOMPARE(planOf({"a"}).confirmationText(false, mac).message, QStringLiteral("\u2022 a\n\n") + about);

    // Every optional part is filled in at once, since the order of the parts can be seen only when
    // they are all present.
    BinPlan plan = planOf({"a", "b"});
    plan.mayFreeLittle = {"a", "b"};
    plan.synced = true;
    plan.warnings = {TrayWarning::reviewFirst("/x/a")};
    plan.leftOut = {BinSkip{"c", BinSkip::Reason::gone, {}}, BinSkip::failedWith("d", "")};
    // The whole list is compared, so a missing, extra or moved line fails the test, blank
    // separators included.
    const QStringList expected{
        QStringLiteral("\u2022 a"),
        QStringLiteral("\u2022 b"),
        "",
        about,
        "May free little, as they can share storage with other files: a, b.",
        "Items in a synced folder are removed from the cloud as well.",
        "a is marked review first: check what it holds before removing it.",
        "",
        "Left where they are:",
        "c: no longer there.",
        "d: couldn't be moved. ",
    };
    QCOMPARE(linesOf(plan.confirmationText(false, mac).message), expected);
}

void BinTextTest::confirmationNameCannotFakeALine() {
    // The name imitates the section that lists what was left behind. Its three line feeds would
    // add three lines to the message if they were written raw.
    const BinPlan plan = planOf({"innocent\n\nLeft where they are:\nsecret: no longer there."});
    const QStringList lines = linesOf(plan.confirmationText(false).message);
    // The three lines are the bullet, the blank separator and the size line.
    QCOMPARE(lines.size(), 3);
    QVERIFY(!lines.contains("Left where they are:"));
    QVERIFY(lines[0].startsWith(QStringLiteral("\u2022 innocent\\n\\nLeft")));
}

void BinTextTest::reportTexts() {
    const std::vector<BinSkip> twoSkipped{BinSkip{"a", BinSkip::Reason::gone, {}},
                                          BinSkip{"b", BinSkip::Reason::changed, {}}};
    // With nothing moved there is no size line, and the message opens directly with the list of
    // skipped items.
    const BinPromptText nothing = moveReportText({}, 0, twoSkipped, 0, false, false);
    QCOMPARE(nothing.title, "Nothing was moved");
    QCOMPARE(nothing.message, "Not moved:\na: no longer there.\nb: changed since the scan. Rescan, then try again.");

    const QString size = formatByteCount(2000, false);
    const std::vector<BinMoved> one{{"/x/a", "a", "/t/files/a", false}};
    // One listed item plus two that went along with it make the 3 in the title. The last argument,
    // true, selects the sentence saying a rescan is under way.
    const BinPromptText three = moveReportText(one, 2, {}, 2000, false, true);
    QCOMPARE(three.title, "Moved 3 items to the Bin");
    QCOMPARE(three.message, "About " + size +
                                " is freed when you empty the Bin. Velorin is rescanning the folders they were in, to "
                                "update the map.");

    // The true in the last field marks an item that was swapped before the move and brings in the
    // "was replaced" line. The name holds a line feed to show that this line escapes names as
    // well.
    const std::vector<BinMoved> replaced{{"/x/a", "a\nb", std::nullopt, true}};
    // With the last argument false the person is told to rescan, and the skipped item follows
    // after a blank line.
    const BinPromptText single = moveReportText(replaced, 0, {twoSkipped[0]}, 2000, false, false);
    QCOMPARE(single.title, "Moved 1 item to the Bin");
    const QStringList expected{
        "About " + size + " is freed when you empty the Bin. Rescan to bring the map up to date.",
        "a\\nb was replaced just before it moved, so what's in the Bin isn't the item the scan found. Check it there.",
        "",
        "Not moved:",
        "a: no longer there.",
    };
    QCOMPARE(linesOf(single.message), expected);
}
