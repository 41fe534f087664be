/*
 * Checks the facts printed with a report: when the scan ran, whether it was complete, what was
 * unreadable and what is only in the cloud. A small hand-built tree tests the counting, while the
 * facts() helper supplies chosen figures directly for the wording tests. The same facts come out
 * as full lines and as label and value pairs, so the tests compare the two forms by position.
 * Texts depend on the default locale, which is set for the class and changed briefly in one test.
 */
#include "Sondrel/reports/ReportFactsTest.h"

#include <QLocale>
#include <QtTest>

#include "Sondrel/reports/ReportFacts.h"
#include "Sondrel/reports/ReportFixtures.h"

using namespace Sondrel;
using namespace ReportFixtures;
using Tarnwick::ScanTree;

namespace {

// /r: cloudDir (a cloud-only folder holding a.bin, cloud-only, 2,000 bytes, and b.txt), plain.txt,
// ghost.bin (cloud-only, 300 bytes), unlisted (a cloud-only folder never listed).
std::shared_ptr<const ScanTree> cloudTree() {
    // The file arguments are the logical size, then the size on disk, then the cloud-only flag.
    // Cloud-only files take 0 bytes on disk, so their byte count has to come from the logical
    // size.
    Tarnwick::ScanTreeBuilder builder("/r", 1, 1, {});
    const std::vector<Tarnwick::RawEntry> top{folder("cloudDir", true), file("plain.txt", 100, 4096),
                                              file("ghost.bin", 300, 0, true), folder("unlisted", true)};
    const auto ids = builder.appendEntries(0, top);
    const std::vector<Tarnwick::RawEntry> inside{file("a.bin", 2'000, 0, true), file("b.txt", 50, 4096)};
    // The first id belongs to cloudDir, the first entry in top, so its contents go there. Nothing
    // is appended under unlisted, which leaves it a folder without known contents.
    builder.appendEntries(ids[0], inside);
    return std::make_shared<const ScanTree>(std::move(builder));
}

// The fixed moment is 09:30 UTC on 1 May 2024.
ReportFacts facts(int64_t unreadable, int64_t cloudItems, uint64_t cloudBytes, bool complete = true, bool binary = false) {
    return ReportFacts{std::chrono::system_clock::time_point(std::chrono::seconds(1'714'555'800)), complete, unreadable,
                       cloudItems, cloudBytes, binary};
}

} // namespace

void ReportFactsTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void ReportFactsTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void ReportFactsTest::theCloudOnlyWalk_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<qint64>("items");
    QTest::addColumn<quint64>("bytes");
    // a.bin and ghost.bin make 2 items and 2,000 + 300 = 2,300 bytes. The two cloud-only folders
    // add nothing themselves, and b.txt is local although its folder is not.
    QTest::newRow("the whole tree") << "/r" << qint64(2) << quint64(2'300);
    QTest::newRow("a cloud-only folder counts only what it holds") << "/r/cloudDir" << qint64(1) << quint64(2'000);
    QTest::newRow("a cloud-only file as start node") << "/r/ghost.bin" << qint64(1) << quint64(300);
    QTest::newRow("a local file as start node") << "/r/plain.txt" << qint64(0) << quint64(0);
    QTest::newRow("a folder never listed") << "/r/unlisted" << qint64(0) << quint64(0);
}

void ReportFactsTest::theCloudOnlyWalk() {
    QFETCH(QString, start);
    QFETCH(qint64, items);
    QFETCH(quint64, bytes);
    const auto tree = cloudTree();
    const auto node = tree->nodeAtPath(start.toStdString());
    QVERIFY(node.has_value());
    const auto count = ReportFacts::countCloudOnly(*tree, *node);
    QVERIFY(count.has_value());
    QCOMPARE(count->items, items);
    QCOMPARE(count->bytes, bytes);
}

void ReportFactsTest::aStoppedWalkGivesNothing() {
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the walk begins, so even a tiny tree must give no result; a
    // partial count could be mistaken for a full one.
    QVERIFY(!ReportFacts::countCloudOnly(*cloudTree(), 0, stop.get_token()).has_value());
    QVERIFY(!ReportFacts::ofScan(scanOf(cloudTree()), false, stop.get_token()).has_value());
    const auto whole = ReportFacts::ofScan(scanOf(cloudTree(), false, 3), true);
    QVERIFY(whole.has_value());
    // The scan time is copied from the result, so this comparison covers the other fields:
    // incomplete, 3 unreadable, 2 cloud-only items, 2,300 bytes and binary units.
    QCOMPARE(*whole, (ReportFacts{whole->scannedAt, false, 3, 2, 2'300, true}));
}

void ReportFactsTest::cloudOnlyRowsAreCountedByTag() {
    const std::vector<InsightRow> rows{row("/r/a", 0, 2'000, {ItemTag::duplicate, ItemTag::cloudOnly}),
                                       row("/r/b", 4096, 700, {ItemTag::duplicate}), row("/r/c", 0, 5, {ItemTag::cloudOnly})};
    // Rows a and c carry the tag, among others or alone, and give 2,000 + 5 = 2,005 bytes. Row b's
    // 700 bytes stay out because it lacks the tag.
    QCOMPARE(ReportFacts::countCloudOnly(rows), (ReportFacts::CloudOnlyCount{2, 2'005}));
    QCOMPARE(ReportFacts::countCloudOnly(std::vector<InsightRow>{}), (ReportFacts::CloudOnlyCount{0, 0}));
}

void ReportFactsTest::theSentences_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QString>("cloudOnly");
    QTest::newRow("0") << qint64(0) << "0 items couldn't be read." << "Nothing here is only in the cloud.";
    QTest::newRow("1") << qint64(1) << "1 item couldn't be read."
                       << "1 item (2 MB) is only in the cloud and takes no space on this computer.";
    QTest::newRow("1234") << qint64(1234) << "1,234 items couldn't be read."
                          << "1,234 items (2 MB) are only in the cloud and take no space on this computer.";
}

void ReportFactsTest::theSentences() {
    QFETCH(qint64, count);
    QFETCH(QString, unreadable);
    QFETCH(QString, cloudOnly);
    // One number serves as both counts, while the bytes stay at 2,000,000. The row for 0 thus
    // shows that the item count, not the byte count, decides whether anything is reported as
    // cloud-only.
    const ReportFacts f = facts(count, count, 2'000'000);
    QCOMPARE(f.unreadableSentence(), unreadable);
    QCOMPARE(f.cloudOnlySentence(), cloudOnly);
    QCOMPARE(f.lines().at(2), unreadable);
    QCOMPARE(f.lines().at(4), cloudOnly);
    // A program reading the CSV needs 1234 and not 1,234, while the sentence keeps the separator.
    QCOMPARE(f.pairs().at(2).second, QString::number(count)); // no grouping in the CSV
    QCOMPARE(f.pairs().at(4).second, cloudOnly);
}

void ReportFactsTest::thePairsAndLinesOfAnIncompleteScan() {
    const ReportFacts complete = facts(0, 0, 0);
    const ReportFacts incomplete = facts(0, 0, 0, false);
    const auto pairs = incomplete.pairs();
    QCOMPARE(pairs.size(), size_t(5));
    const QStringList labels{pairs[0].first, pairs[1].first, pairs[2].first, pairs[3].first, pairs[4].first};
    QCOMPARE(labels, (QStringList{"Scanned", "Scan complete", "Unreadable items", "Estimates", "Cloud-only"}));
    QCOMPARE(pairs[1].second, QString("No"));
    QCOMPARE(complete.pairs()[1].second, QString("Yes"));
    // Only the month and year are checked, because the time shown depends on the computer's zone.
    QVERIFY(pairs[0].second.contains("2024"));
    QVERIFY(pairs[0].second.contains("May"));

    const QStringList lines = incomplete.lines();
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], "Scanned " + pairs[0].second + ".");
    QCOMPARE(lines[1], QString("The scan was incomplete: some folders weren't read, so figures may be low."));
    QCOMPARE(complete.lines()[1], QString("The scan was complete."));
    QCOMPARE(lines[3], QString("Sizes are on disk. What removing items would free is an estimate: clones, hard links, "
                               "files a program still holds open and the Trash can change it."));
    // The estimate text is the same in both forms, unlike the completeness entry, which is a short
    // Yes or No in the pairs.
    QCOMPARE(pairs[3].second, lines[3]);
}

void ReportFactsTest::theScanDateHasNoWeekdayAndNoSeconds_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    QTest::newRow("C") << QLocale::c() << "17 December 2026";
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "17 December 2026";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "December 17, 2026";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "17. Dezember 2026";
    QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan) << "2026年12月17日";
}

void ReportFactsTest::theScanDateHasNoWeekdayAndNoSeconds() {
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    QLocale::setDefault(locale);
    // A Thursday, at 18:45:37 local time.
    const QDateTime moment(QDate(2026, 12, 17), QTime(18, 45, 37));
    ReportFacts f = facts(0, 0, 0);
    f.scannedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
    const QString scanned = f.pairs().at(0).second;
    // The text is already made, so the locale is restored before the first check that could leave
    // the function.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QVERIFY2(scanned.startsWith(date + " at "), qPrintable(scanned));
    // The 4 skips " at ", which stays English in every locale. Some short time formats, such as
    // C's, include seconds, so ":ss" is removed from the expected format as well.
    QCOMPARE(scanned.mid(date.size() + 4), locale.toString(QTime(18, 45), locale.timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss"))));
    // Qt counts weekdays from Monday as 1, so 4 is Thursday; both the long and the short name must
    // be absent.
    QVERIFY2(!scanned.contains(locale.dayName(4)) && !scanned.contains(locale.dayName(4, QLocale::ShortFormat)), qPrintable(scanned));
    QVERIFY2(!scanned.contains("37"), qPrintable(scanned));
    if (locale == QLocale::c() || locale.territory() == QLocale::UnitedKingdom)
        QCOMPARE(f.lines().at(0), QString("Scanned 17 December 2026 at 18:45."));
}

void ReportFactsTest::binaryUnitsAndEquality() {
    // 1,073,741,824 is 2 to the power of 30: exactly 1 GiB in binary units, but 1.07 GB in decimal
    // ones.
    QCOMPARE(facts(0, 1, 1'073'741'824, true, true).cloudOnlySentence(),
             QString("1 item (1 GiB) is only in the cloud and takes no space on this computer."));
    QCOMPARE(facts(0, 1, 1'073'741'824, true, false).cloudOnlySentence(),
             QString("1 item (1.07 GB) is only in the cloud and takes no space on this computer."));
    // The unit choice counts in equality, since the same figures would be worded differently.
    QVERIFY(facts(1, 2, 3, true, true) != facts(1, 2, 3, true, false));
    QVERIFY(facts(1, 2, 3, true, true) == facts(1, 2, 3, true, true));
}
