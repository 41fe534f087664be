/*
 * Checks the CSV export from finished bytes down to single fields. InsightRow values and a scan
 * fixture go through makeCSVReport, and the result is compared as raw bytes or split again by
 * parseCsv. Escaping is also tested alone through csvEscape, and tray items are first turned into
 * rows by trayReportRows. A report has seven preamble records, a blank one and the header, so data
 * begins at record index 9. Locale and time zone are fixed for the whole process because the
 * preamble prints a local date and sizes are formatted as text.
 */
#include "Sondrel/reports/CsvReportTest.h"

#include <cstdlib>
#include <ctime>

#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

#include "Sondrel/reports/CsvReport.h"
#include "Sondrel/reports/ReportFixtures.h"
#include "Tarnwick/support/UserHome.h"

using namespace Sondrel;
using namespace ReportFixtures;

namespace {

// The records of a file, split the way a spreadsheet reads them (quotes, doubled quotes, CR LF).
std::vector<std::vector<std::string>> parseCsv(const QByteArray& bytes) {
    // A record is stored when its CR LF is reached, so an unterminated last line would not be
    // returned. The blank line after the preamble becomes a record with one empty field and counts
    // in the indices used by the tests.
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    // Skips the three bytes of the UTF-8 byte order mark; shorter input would make substr throw.
    const std::string text = bytes.toStdString().substr(3);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Must be tested before the closing quote: inside quotes, "" stands for one quote
            // character and does not end the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is cleared before the next field
            // is collected.
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            ++i;
        } else {
            // A lone CR or LF outside quotes lands here as ordinary text; only the pair ends a
            // record.
            field += c;
        }
    }
    return records;
}

const QString title = QStringLiteral("Largest files");

} // namespace

void CsvReportTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    qputenv("TZ", "UTC");
    // Makes the C library reread TZ, so that the scan time prints as 09:30 whatever the machine's
    // zone is.
    tzset();
}

void CsvReportTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void CsvReportTest::theWholeFileByteForByte() {
    // The fixture takes size on disk first and size second: 2,000,000,000 goes to the disk column
    // and 1,999,999,000 to the plain size column. Two tags come out in one field, joined by "; ".
    InsightRow big = row("/home/u/Projects/big.mov", 2'000'000'000, 1'999'999'000, {ItemTag::duplicate, ItemTag::hardLink});
    big.detail = QStringLiteral("Not opened for 2 years");
    // No tags and no detail must still leave their two empty fields, hence the line ending in
    // ",,".
    const std::vector<InsightRow> rows{big, row("/home/u/Projects/a.txt", 4096, 12)};
    const QByteArray csv =
        makeCSVReport(rows, scanOf(treeAt("/home/u/Projects"), true, 2), {}, title, false, QStringLiteral("Velorin"));
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Velorin report,Largest files\r\n"
        "Scanned location,/home/u/Projects\r\n"
        "Scanned,1 May 2024 at 09:30\r\n"
        "Scan complete,Yes\r\n"
        "Unreadable items,2\r\n"
        "Estimates,\"Sizes are on disk. What removing items would free is an estimate: clones, hard links, files "
        "a program still holds open and the Trash can change it.\"\r\n"
        "Cloud-only,Nothing here is only in the cloud.\r\n"
        "\r\n"
        "Name,Folder,Size on disk (bytes),Size on disk,Size (bytes),Labels,Detail\r\n"
        "big.mov,/home/u/Projects,2000000000,2 GB,1999999000,Duplicate; Hard link,Not opened for 2 years\r\n"
        "a.txt,/home/u/Projects,4096,4 KB,12,,\r\n";
    // A byte comparison also fixes the byte order mark, the CR LF endings and the quoting of the
    // Estimates text, which needs quotes because it contains commas.
    QCOMPARE(csv, expected);

    // An empty list still has the whole preamble and the header, and ends with CR LF.
    const QByteArray empty = makeCSVReport({}, scanOf(treeAt("/r")), {}, title, false, QStringLiteral("Velorin"));
    QVERIFY(empty.startsWith("\xEF\xBB\xBFVelorin report,Largest files\r\nScanned location,/r\r\n"));
    QVERIFY(empty.endsWith("\r\n\r\nName,Folder,Size on disk (bytes),Size on disk,Size (bytes),Labels,Detail\r\n"));
}

void CsvReportTest::escaping_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("written");
    // A spreadsheet may run a field that starts with =, +, - or @ as a formula, so an apostrophe
    // is put in front.
    QTest::newRow("formula") << QByteArray("=SUM(A1).txt") << QByteArray("'=SUM(A1).txt");
    QTest::newRow("plus") << QByteArray("+1") << QByteArray("'+1");
    QTest::newRow("minus") << QByteArray("-rf") << QByteArray("'-rf");
    QTest::newRow("at") << QByteArray("@home") << QByteArray("'@home");
    // Only the first character counts; a later "=" needs no apostrophe.
    QTest::newRow("letter") << QByteArray("Letter=1") << QByteArray("Letter=1");
    QTest::newRow("comma") << QByteArray("/a,b/c") << QByteArray("\"/a,b/c\"");
    QTest::newRow("quote") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line feed kept") << QByteArray("two\nlines") << QByteArray("\"two\nlines\"");
    QTest::newRow("CR LF kept") << QByteArray("two\r\nlines") << QByteArray("\"two\r\nlines\"");
    // The Unicode line separator and the next-line character also force quotes, although neither
    // is CR or LF.
    QTest::newRow("U+2028") << QByteArray("two\xE2\x80\xA8lines") << QByteArray("\"two\xE2\x80\xA8lines\"");
    QTest::newRow("U+0085") << QByteArray("two\xC2\x85lines") << QByteArray("\"two\xC2\x85lines\"");
    // A leading tab or CR gets both treatments: the apostrophe in front and quotes around the
    // whole field.
    QTest::newRow("leading tab") << QByteArray("\tx") << QByteArray("\"'\tx\"");
    QTest::newRow("leading CR") << QByteArray("\rx") << QByteArray("\"'\rx\"");
    // The apostrophe belongs inside the quotes, so that it is still the field's first character
    // after parsing.
    QTest::newRow("formula with a comma") << QByteArray("=A1,B1") << QByteArray("\"'=A1,B1\"");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape. The invalid byte becomes U+FFFD, the bytes EF BF BD.
    QTest::newRow("invalid UTF-8 repaired") << QByteArray("a\xFF" "b") << QByteArray("a\xEF\xBF\xBD" "b");
    // C3 opens a two-byte sequence that the comma cannot complete. The comma must survive the
    // repair and still cause quoting.
    QTest::newRow("invalid UTF-8 then a comma") << QByteArray("\xC3,") << QByteArray("\"\xEF\xBF\xBD,\"");
    QTest::newRow("4,000 bytes") << QByteArray(4000, 'n') << QByteArray(4000, 'n');
}

void CsvReportTest::escaping() {
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, written);
    QCOMPARE(QByteArray::fromStdString(csvEscape(field.toStdString())), written);
}

void CsvReportTest::rowsEscapeTheirFields() {
    // Name and folder are escaped independently: the name gets an apostrophe for its "=", the
    // folder gets quotes for its comma.
    InsightRow odd = row("/r/we,ird/=cmd|x.txt", 1, 1);
    odd.detail = QStringLiteral("said \"no\"\nthen left");
    const std::vector<InsightRow> rows{odd, row(std::string("/r/bad\xFF\n.txt"), 1, 1)};
    const QByteArray csv = makeCSVReport(rows, scanOf(treeAt("/r")), {}, title, false, QStringLiteral("Velorin"));
    QVERIFY(csv.contains("\r\n'=cmd|x.txt,\"/r/we,ird\",1,1 byte,1,,\"said \"\"no\"\"\nthen left\"\r\n"));
    // The bad byte is replaced and the line feed is kept inside quotes, so the record spans two
    // physical lines.
    QVERIFY(csv.contains("\r\n\"bad\xEF\xBF\xBD\n.txt\",/r,1,1 byte,1,,\r\n"));
    const auto records = parseCsv(csv);
    // Seven preamble records, the blank one, the header and two rows make 11; the line feeds
    // within quotes add none.
    QCOMPARE(records.size(), size_t(11));
    // Parsing removes the quotes but not the apostrophe, which is part of the stored text.
    QCOMPARE(records[9][0], std::string("'=cmd|x.txt"));
    QCOMPARE(records[9][6], std::string("said \"no\"\nthen left"));
}

void CsvReportTest::binaryUnits() {
    // 1,073,741,824 is 2 to the power of 30, exactly 1 GiB. The flag changes only the readable
    // size; the byte column stays a plain number.
    const std::vector<InsightRow> rows{row("/r/disk.img", 1'073'741'824, 5)};
    const QByteArray csv = makeCSVReport(rows, scanOf(treeAt("/r")), {}, title, true, QStringLiteral("Velorin"));
    QVERIFY(csv.endsWith("disk.img,/r,1073741824,1 GiB,5,,\r\n"));
}

void CsvReportTest::hiddenNames() {
    const std::string home = Tarnwick::UserHome::path();
    // The row lies directly in the scanned folder, so that its folder and the scanned location can
    // be compared as tokens. Its detail names a second path, which has to be hidden as well.
    InsightRow inHome = row(home + "/Secret Project/plan.txt", 10, 10);
    inHome.detail = QString::fromStdString("Same as " + home + "/Other/plan.txt");
    const std::vector<InsightRow> rows{inHome, row("/usr/share/secret.db", 10, 10)};
    const ReportOptions hidden{.hideFileNames = true, .allItems = false};
    // The same report is exported twice so that the tokens of the two runs can be compared.
    const auto first = parseCsv(makeCSVReport(rows, scanOf(treeAt(home + "/Secret Project")), hidden, title, false,
                                              QStringLiteral("Velorin")));
    const auto second = parseCsv(makeCSVReport(rows, scanOf(treeAt(home + "/Secret Project")), hidden, title, false,
                                               QStringLiteral("Velorin")));
    QCOMPARE(first.size(), size_t(11));
    const QRegularExpression token("^[0-9a-f]{8}$");
    QCOMPARE(first[0][1], std::string("Largest files"));
    // The home folder shortens to "~" and the part below it becomes eight hex digits.
    QVERIFY(QRegularExpression("^~/[0-9a-f]{8}$").match(QString::fromStdString(first[1][1])).hasMatch());
    // Preamble labels are fixed words and stay readable.
    QCOMPARE(first[2][0], std::string("Scanned"));
    QVERIFY(token.match(QString::fromStdString(first[9][0])).hasMatch());
    QVERIFY(QRegularExpression("^~/[0-9a-f]{8}$").match(QString::fromStdString(first[9][1])).hasMatch());
    QCOMPARE(first[9][1], first[1][1]); // one name, one token within a report
    QVERIFY(QString::fromStdString(first[9][6]).startsWith("Same as ~/"));
    QVERIFY(!QString::fromStdString(first[9][6]).contains("plan"));
    // Outside home, either form is accepted: the top folder kept readable or replaced by a token
    // too.
    QVERIFY(QRegularExpression("^/usr/[0-9a-f]{8}$").match(QString::fromStdString(first[10][1])).hasMatch() ||
            QRegularExpression("^/[0-9a-f]{8}/[0-9a-f]{8}$").match(QString::fromStdString(first[10][1])).hasMatch());
    QVERIFY(first[9][0] != second[9][0]); // a fresh salt per export
    QVERIFY(first[1][1] != second[1][1]);
}

void CsvReportTest::aRowWithoutPathKeepsItsName() {
    InsightRow byType;
    // Only the name is set, as in a row for a group of files. Hiding file names must leave
    // "Videos" readable, and the folder field stays empty.
    byType.setName("Videos");
    // Here the plain size comes first and the size on disk second, the reverse of the row()
    // fixture's arguments.
    byType.size = {100, 4096};
    const ReportOptions hidden{.hideFileNames = true, .allItems = false};
    for (const ReportOptions& options : {ReportOptions{}, hidden}) {
        const QByteArray csv = makeCSVReport(std::vector<InsightRow>{byType}, scanOf(treeAt("/r")), options,
                                             QStringLiteral("By file type"), false, QStringLiteral("Velorin"));
        QVERIFY(csv.endsWith("\r\nVideos,,4096,4 KB,100,,\r\n"));
    }
}

void CsvReportTest::cloudOnlyFactsComeFromTheRows() {
    // The cloud-only sentence counts tagged rows and adds up their plain sizes: 2,000,000 bytes
    // gives "2 MB" even though the disk size is 0. The untagged row does not count.
    const std::vector<InsightRow> rows{row("/r/a", 0, 2'000'000, {ItemTag::cloudOnly}), row("/r/b", 10, 10)};
    const QByteArray csv = makeCSVReport(rows, scanOf(treeAt("/r"), false), {}, title, false, QStringLiteral("Velorin"));
    QVERIFY(csv.contains("\r\nScan complete,No\r\n"));
    QVERIFY(csv.contains("\r\nCloud-only,1 item (2 MB) is only in the cloud and takes no space on this computer.\r\n"));
    QVERIFY(csv.endsWith("\r\na,/r,0,0 bytes,2000000,Cloud-only,\r\nb,/r,10,10 bytes,10,,\r\n"));
}

void CsvReportTest::trayRows() {
    const auto item = [](std::string path, Tarnwick::NodeFlags flags, std::vector<ItemTag> tags, TrayItem::Status status) {
        TrayItem i;
        // The name must be taken before the path is moved away on the next line.
        i.name = path.substr(path.rfind('/') + 1);
        i.path = std::move(path);
        i.size = {100, 4096};
        i.flags = flags;
        i.tags = std::move(tags);
        i.status = status;
        return i;
    };
    const std::vector<TrayItem> items{
        item("/r/same.txt", {}, {}, TrayItem::Status::unchanged),
        item("/r/changed.txt", {}, {ItemTag::duplicate}, TrayItem::Status::changed),
        item("/r/cloud", Tarnwick::NodeFlags::cloudOnly, {ItemTag::cloudOnly}, TrayItem::Status::missing),
        item("/r/unknown", Tarnwick::NodeFlags::contentsUnknown, {}, TrayItem::Status::unchecked),
    };
    const std::vector<InsightRow> rows = trayReportRows(items);
    QCOMPARE(rows.size(), size_t(4));
    // An unchanged item has no detail at all, which the report writes as an empty field.
    QCOMPARE(rows[0].detail, std::optional<QString>());
    QCOMPARE(rows[1].detail, std::optional<QString>("Changed"));
    QCOMPARE(rows[1].tags, (std::vector<ItemTag>{ItemTag::duplicate}));
    QCOMPARE(rows[2].detail, std::optional<QString>("Gone"));
    QCOMPARE(rows[2].tags, (std::vector<ItemTag>{ItemTag::cloudOnly})); // never twice
    QCOMPARE(rows[3].detail, std::optional<QString>("Couldn't check"));
    QCOMPARE(rows[3].tags, (std::vector<ItemTag>{ItemTag::cloudOnly}));
    QCOMPARE(rows[0].id(), std::string("/r/same.txt"));
    QCOMPARE(rows[0].generation, uint64_t(0));

    const QByteArray csv = makeCSVReport(rows, scanOf(treeAt("/r")), {}, QStringLiteral("Review Tray"), false,
                                         QStringLiteral("Velorin"));
    QVERIFY(csv.contains("\r\nsame.txt,/r,4096,4 KB,100,,\r\nchanged.txt,/r,4096,4 KB,100,Duplicate,Changed\r\n"));
    // The cloud and unknown items have 100 bytes each, so the sentence says 2 items and 200 bytes,
    // in the plural form.
    QVERIFY(csv.contains("\r\nCloud-only,2 items (200 bytes) are only in the cloud and take no space on this computer.\r\n"));
}
