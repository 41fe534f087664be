/*
 * Checks the PDF report from the choice of its items to the finished bytes. Small builders make
 * fixed facts and rows, page() lays them into a ReportPage, and makePDFReport() turns that into a
 * PDF whose page boxes are read from the raw bytes and whose text is read back with pdftotext.
 * Tests that need the text skip when that tool gives none, after their other checks have run. The
 * last test goes through an AppModel with hand-run executors instead, to show that a report
 * belongs to the scan it was begun with. The default locale is process-wide state, set once before
 * the tests and put back after them.
 */
#include "Sondrel/reports/PdfReportTest.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/reports/export/ModelReports.h"
#include "Sondrel/reports/export/PdfReport.h"
#include "Sondrel/reports/ReportFixtures.h"
#include "Tarnwick/support/UserHome.h"

using namespace Sondrel;
using namespace ReportFixtures;

namespace {

// The amounts have to agree with each other: the four segments add up to 40 + 12 + 9 + 3 = 64 GB,
// the used space named in sizeLine. Tests look for the headline's "12.4 GB" in the page text, so
// changing it here means changing them too.
ReportPage::Overview overview(bool folderScan = false, std::string rootPath = "/", std::string driveName = "Data") {
    ReportPage::Overview vm;
    vm.driveName = std::move(driveName);
    vm.isFolderScan = folderScan;
    vm.rootPath = std::move(rootPath);
    vm.storageSegments = {{Tarnwick::ItemCategory::videoAudio, 40'000'000'000},
                          {Tarnwick::ItemCategory::documents, 12'000'000'000},
                          {Tarnwick::ItemCategory::other, 9'000'000'000},
                          {std::nullopt, 3'000'000'000}};
    vm.headline = OverviewViewModel::Amount{QStringLiteral("12.4 GB")};
    vm.sizeLine = QStringLiteral("500 GB · 64 GB used · 436 GB available");
    return vm;
}

// A fixed instant keeps the reports independent of the clock. The 3 comes back in
// theTextIsVector() as "3 items couldn't be read.", and other tests look for "couldn't be read" as
// well.
ReportFacts someFacts() {
    return ReportFacts{std::chrono::system_clock::time_point(std::chrono::seconds(1'714'555'800)), true, 3, 1, 2'000'000, false};
}

// Sizes fall by 1,000,000 from row to row: a count of 3 gives 3,000,000, 2,000,000 and 1,000,000.
// The rows are therefore already largest first, which matters because page() hands them on without
// selectReportItems(), and clip-0 is expected at the top and the highest number at the end.
std::vector<InsightRow> manyRows(int count) {
    std::vector<InsightRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(row("/home/u/Movies/clip-" + std::to_string(i) + ".mov", uint64_t(1'000'000) * uint64_t(count - i)));
    return rows;
}

// Takes the rows as they are, with no sorting or limit of ten applied here. The default overview
// is built afresh for each call, so a test may let the page consume it.
ReportPage page(std::vector<InsightRow> items, bool hidden = false, ReportPage::Overview vm = overview()) {
    return makeReportPage(std::move(vm), someFacts(), std::move(items), {.hideFileNames = hidden, .allItems = true},
                          QStringLiteral("Velorin"));
}

// The pages' sizes as written in the file: one [0 0 width height] per page.
std::vector<QSizeF> mediaBoxes(const QByteArray& pdf) {
    std::vector<QSizeF> boxes;
    // The pattern is compiled once and kept. Latin-1 turns every byte into exactly one character,
    // so the binary streams in the file can't upset the search. Boxes with another origin than 0 0
    // would not be found.
    static const QRegularExpression box(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])");
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto match = it.next();
        boxes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return boxes;
}

// An empty result also stands for a missing tool, so callers test for it and skip before they look
// for words.
QString pdfText(const QByteArray& pdf) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) return {};
    QProcess process;
    // The two dashes make pdftotext read the PDF from standard input and write the text to
    // standard output, so no temporary file is needed.
    process.start(tool, {"-", "-"});
    process.write(pdf);
    // pdftotext has to see the end of its input; with the channel left open it would wait for more
    // until the 30 seconds run out.
    process.closeWriteChannel();
    process.waitForFinished(30'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One call of selectReportItems() and its result. The lists and the duplicate groups are separate
// inputs that end up in one ordered selection; allItems lifts the limit of ten.
struct SelectionCase {
    const char* name;
    std::vector<std::vector<InsightRow>> lists;
    std::vector<DuplicateGroupRow> groups;
    bool allItems;
    QStringList expected; // paths in order
};

InsightRow withDetail(InsightRow r, const char* detail) {
    r.detail = QString::fromUtf8(detail);
    return r;
}

DuplicateGroupRow group(std::vector<InsightRow> copies) {
    DuplicateGroupRow g;
    g.copies = std::move(copies);
    return g;
}

// Built on first use and then kept, so the index stored in a data row by selectingItems_data()
// still means the same case when selectingItems() runs.
const std::vector<SelectionCase>& selectionCases() {
    static const std::vector<SelectionCase> cases = [] {
        std::vector<SelectionCase> all;
        // U+FF21 (one UTF-16 unit, 0xFF21) sorts before U+1F600 (surrogates from 0xD83D) by scalar value.
        const std::string fullwidthA = "/r/\xEF\xBC\xA1";
        const std::string emoji = "/r/\xF0\x9F\x98\x80";
        // A decomposed "é" sorts as its composed form U+00E9, after "f", though its raw bytes begin with "e".
        all.push_back({"equal sizes by path in scalar order",
                       {{row(emoji, 500), row("/r/f", 500), row(fullwidthA, 500), row("/r/e\xCC\x81", 500)}},
                       {},
                       false,
                       {"/r/f", "/r/e\xCC\x81", QString::fromStdString(fullwidthA), QString::fromStdString(emoji)}});
        // The second argument of row() is the allocated size and the third the logical one. Sorted
        // by logical size, 1,000,000 would beat 1 and turn the order round; by allocated size 20
        // comes before 10.
        all.push_back({"allocated size, never logical",
                       {{row("/r/small-on-disk", 10, 1'000'000), row("/r/large-on-disk", 20, 1)}},
                       {},
                       false,
                       {"/r/large-on-disk", "/r/small-on-disk"}});
        all.push_back({"rows without a path are never listed",
                       {{row("", 900), row("/r/a", 100)}, {row("/r/b", 50)}},
                       {},
                       false,
                       {"/r/a", "/r/b"}});
        // /r/a is in a list and in a group but appears once in the result, and the list's row is
        // the one kept. The sizes then run 300, 100, 100, 70, with /r/a before /r/a2 because equal
        // sizes go by path.
        all.push_back({"lists first, then every copy of every group",
                       {{withDetail(row("/r/a", 100), "list")}, {row("/r/clutter", 70)}},
                       {group({withDetail(row("/r/a", 100), "copy"), row("/r/a2", 100)}), group({row("/r/c", 300)})},
                       false,
                       {"/r/c", "/r/a", "/r/a2", "/r/clutter"}});
        std::vector<InsightRow> twelve;
        QStringList twelvePaths;
        // Sizes run from 1,000 down to 989 while the paths run from /r/100 to /r/111, so order by
        // size and order by path agree and the expected list is simply the paths as added.
        for (int i = 0; i < 12; ++i) {
            twelve.push_back(row("/r/" + std::to_string(100 + i), uint64_t(1'000 - i)));
            twelvePaths << QString::fromStdString("/r/" + std::to_string(100 + i));
        }
        // The first ten survive, /r/100 to /r/109. This ties the case to a reportItemLimit of 10,
        // which selectingItems() passes in.
        all.push_back({"12 rows give 10", {twelve}, {}, false, twelvePaths.mid(0, 10)});
        all.push_back({"12 rows give 12 with every item", {twelve}, {}, true, twelvePaths});
        all.push_back({"nothing at all", {}, {}, true, {}});
        return all;
    }();
    return cases;
}

} // namespace

// Numbers and dates formatted with the default locale would otherwise follow the machine, and the
// tests compare against texts such as "4 GB".
void PdfReportTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void PdfReportTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void PdfReportTest::selectingItems_data() {
    // The rows carry an index rather than the case itself, since a column of type SelectionCase
    // would first have to be registered with Qt's meta-type system.
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < selectionCases().size(); ++i) QTest::newRow(selectionCases()[i].name) << int(i);
}

void PdfReportTest::selectingItems() {
    QFETCH(int, index);
    const SelectionCase& c = selectionCases()[size_t(index)];
    const std::vector<InsightRow> chosen = selectReportItems(c.lists, c.groups, c.allItems, reportItemLimit);
    QStringList paths;
    for (const InsightRow& r : chosen) paths << QString::fromStdString(r.path());
    QCOMPARE(paths, c.expected);
    // In this case chosen[0] is /r/c with 300 bytes, so chosen[1] is /r/a. Paths alone can't tell
    // which of its two rows was kept; the detail can, being "list" in one and "copy" in the other.
    if (QByteArray(c.name).startsWith("lists first")) QCOMPARE(chosen[1].detail, std::optional<QString>("list"));
}

void PdfReportTest::aShortReportIsOneA4Page() {
    ReportPage short_ = page(manyRows(3));
    const auto pdf = makePDFReport(short_);
    QVERIFY(pdf.has_value());
    QCOMPARE(pdf->pages, 1);
    // The content is shorter than A4's 842 points, so the box checked next shows the page being
    // held at the minimum height and not shrunk to its content.
    QVERIFY(short_.contentHeight() < 842);
    QCOMPARE(mediaBoxes(pdf->bytes), (std::vector<QSizeF>{QSizeF(595, 842)}));
    QVERIFY(!pdf->bytes.contains("/Title (") || pdf->bytes.contains("/Title ()") || !pdf->bytes.contains("Velorin report"));
}

void PdfReportTest::aLongerReportIsOnePageAsTallAsItsContent() {
    // About 1,500 points of content: the page grows with it and stays one page.
    ReportPage tall = page(manyRows(40));
    const auto pdf = makePDFReport(tall);
    QVERIFY(pdf.has_value());
    QVERIFY(tall.contentHeight() > 1'200 && tall.contentHeight() < 1'800);
    const auto boxes = mediaBoxes(pdf->bytes);
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].width(), 595.0);
    // The written height may be rounded, so a difference of less than one point is accepted.
    QVERIFY(qAbs(boxes[0].height() - tall.contentHeight()) < 1.0);
}

void PdfReportTest::twoThousandRowsContinueOnPagesReadersOpen() {
    ReportPage longest = page(manyRows(2'000));
    const auto pdf = makePDFReport(longest);
    QVERIFY(pdf.has_value());
    // 14,400 units, or 200 inches at 72 to the inch, is the usual limit for a PDF page's side.
    // Content taller than that can't stay on one page, which is what makes the rows continue on
    // further ones.
    QVERIFY(longest.contentHeight() > 14'400);
    const auto boxes = mediaBoxes(pdf->bytes);
    // The count is taken from the boxes in the file and then compared with the number the report
    // gives, so the two can't drift apart.
    QVERIFY(boxes.size() >= 3);
    QCOMPARE(int(boxes.size()), pdf->pages);
    for (const QSizeF& box : boxes) {
        QCOMPARE(box.width(), 595.0);
        QVERIFY(box.height() >= 842 && box.height() <= 14'400);
    }
    // Every row is drawn once, and the facts come last.
    const auto slices = longest.pages(reportMinPageHeight, reportMaxPageHeight);
    // A slice covers the pieces from firstPiece up to, but not including, endPiece. Equal
    // neighbours therefore mean that no piece is lost or drawn twice at a page break.
    for (size_t i = 1; i < slices.size(); ++i) QCOMPARE(slices[i].firstPiece, slices[i - 1].endPiece);
    const QString text = pdfText(pdf->bytes);
    if (text.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY(text.contains("clip-0.mov"));
    QVERIFY(text.contains("clip-1999.mov"));
    QVERIFY(text.lastIndexOf("clip-1999.mov") < text.lastIndexOf("couldn't be read"));
}

// With no rows the whole section goes, heading included, while the headline and the facts stay.
// The text check looks for both sides, so a blank page would not pass.
void PdfReportTest::noTopItemsWithoutItems() {
    ReportPage empty = page({});
    QVERIFY(!empty.showsItemsSection());
    const auto pdf = makePDFReport(empty);
    QVERIFY(pdf.has_value());
    const QString text = pdfText(pdf->bytes);
    if (text.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY(!text.contains("Top items"));
    QVERIFY(text.contains("About 12.4 GB you could free"));
    QVERIFY(text.contains("The scan was complete."));
}

void PdfReportTest::theTitle_data() {
    QTest::addColumn<bool>("folderScan");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("rootPath");
    QTest::addColumn<QString>("expected"); // a pattern
    // The real home folder of whoever runs the tests, because the title rules compare the root
    // with it.
    const QString home = QString::fromStdString(Tarnwick::UserHome::path());
    QTest::newRow("a folder, names shown") << true << false << home + "/Projects" << "^Projects$";
    // The token differs from report to report, so only its form can be expected: eight lower-case
    // hexadecimal digits.
    QTest::newRow("a folder, names hidden: a token") << true << true << home + "/Projects" << "^[0-9a-f]{8}$";
    QTest::newRow("the home folder, names hidden") << true << true << home << "^~$";
    QTest::newRow("a kept top-level name") << true << true << "/media" << "^media$";
    // A drive's title comes from its name and not from its mount point, so hiding names doesn't
    // turn it into a token.
    QTest::newRow("a drive, names hidden: the drive name") << false << true << "/mnt/data" << "^Data$";
}

void PdfReportTest::theTitle() {
    QFETCH(bool, folderScan);
    QFETCH(bool, hidden);
    QFETCH(QString, rootPath);
    QFETCH(QString, expected);
    const std::string root = rootPath.toStdString();
    // A folder scan is named after the last part of its root: "/media" has its last slash at 0,
    // which leaves "media".
    const std::string drive = folderScan ? root.substr(root.rfind('/') + 1) : std::string("Data");
    const ReportPage p = page({}, hidden, overview(folderScan, root, drive));
    QVERIFY2(QRegularExpression(expected).match(p.title()).hasMatch(), qPrintable(p.title()));
}

void PdfReportTest::itemLinesShowHomeAsTildeOrTokens() {
    const std::string home = Tarnwick::UserHome::path();
    const InsightRow item = row(home + "/Documents/Taxes/2023.pdf", 10);
    const ReportPage shown = page({item});
    QCOMPARE(shown.itemName(item), QString("2023.pdf"));
    QCOMPARE(shown.itemFolder(item), QString("~/Documents/Taxes"));
    // Outside the home folder there is nothing to shorten to a tilde, so the folder is shown in
    // full.
    const InsightRow outside = row("/srv/data/x.bin", 10);
    QCOMPARE(shown.itemFolder(outside), QString("/srv/data"));

    const ReportPage hidden = page({item}, true);
    const ReportPage hiddenAgain = page({item}, true);
    QVERIFY(QRegularExpression("^[0-9a-f]{8}$").match(hidden.itemName(item)).hasMatch());
    // The tilde stays readable, and Documents and Taxes become one token each. The depth of the
    // folder can still be seen, its names can't.
    QVERIFY(QRegularExpression("^~/[0-9a-f]{8}/[0-9a-f]{8}$").match(hidden.itemFolder(item)).hasMatch());
    QVERIFY(hidden.itemName(item) != hiddenAgain.itemName(item)); // every report its own salt
    // Names are bytes: a line break or invalid UTF-8 is shown escaped on one line.
    const InsightRow odd = row("/r/two\nlines\xFF.txt", 10);
    QVERIFY(!shown.itemName(odd).contains('\n'));
}

// Words can be extracted only if the PDF holds them as text. A page painted as a picture would
// look the same and fail here.
void PdfReportTest::theTextIsVector() {
    const std::string home = Tarnwick::UserHome::path();
    std::vector<InsightRow> items{row(home + "/Movies/Holiday.mov", 4'000'000'000), row("/srv/archive.tar", 3'000'000)};
    ReportPage p = page(items);
    const auto pdf = makePDFReport(p);
    QVERIFY(pdf.has_value());
    QVERIFY(pdf->bytes.startsWith("%PDF-"));
    const QString text = pdfText(pdf->bytes);
    if (text.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    for (const char* expected : {"Velorin report", "Data", "Top items", "Holiday.mov", "~/Movies", "archive.tar", "4 GB",
                                 "About 12.4 GB you could free", "3 items couldn't be read."})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

void PdfReportTest::aSearchForAWordFindsItWhereALigatureCouldStand() {
    // The names hold the letter runs that fonts like to join: "fi" in file, "ffi" in official,
    // "ffl" in affluent and "fl" in flow.
    std::vector<InsightRow> items{row("/srv/inner,file.bin", 4'000'000), row("/srv/official.dat", 3'000'000),
                                  row("/srv/affluent flow.log", 2'000'000)};
    ReportPage p = page(items);
    const auto pdf = makePDFReport(p);
    QVERIFY(pdf.has_value());
    const QString text = pdfText(pdf->bytes);
    if (text.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    for (const char* expected : {"inner,file.bin", "official.dat", "affluent flow.log", "file"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    // U+FB00 to U+FB04 are the single characters for ff, fi, fl, ffi and ffl. If one came out in
    // place of its letters, a reader's search for "file" would miss the word.
    for (const char16_t ligature : {u'\uFB00', u'\uFB01', u'\uFB02', u'\uFB03', u'\uFB04'})
        QVERIFY2(!text.contains(QChar(ligature)), qPrintable(text));
}

void PdfReportTest::aDarkPaletteStillGivesAWhitePage() {
    const QPalette saved = QGuiApplication::palette();
    QGuiApplication::setPalette(QPalette(QColor(Qt::white), QColor(30, 30, 30)));
    ReportPage p = page(manyRows(3));
    QImage image(595, 842, QImage::Format_ARGB32);
    // 72 dots per inch divided by 0.0254 metres is about 2,834.6 dots per metre, rounded to 2,835.
    // Layout in points then matches pixels, so the coordinates below can be read as points.
    image.setDotsPerMeterX(2835); // 72 dpi: one pixel per point
    image.setDotsPerMeterY(2835);
    // Starting from transparent makes sure that any white found later was painted by the page.
    image.fill(Qt::transparent);
    // Layout comes before pages() and paint(), and is given the image so that text is measured for
    // the device it is drawn on.
    p.layout(595, &image);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        p.paint(painter, p.pages(842, 14'400).front());
    }
    // Restored before the first check, because a failing QCOMPARE returns at once and would leave
    // the dark palette to later tests.
    QGuiApplication::setPalette(saved);
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(590, 830), QColor(Qt::white));
    int darkPixels = 0;
    for (int y = 24; y < 120; ++y)
        for (int x = 24; x < 300; ++x)
            if (image.pixelColor(x, y).lightness() < 100) ++darkPixels;
    QVERIFY(darkPixels > 50); // the title in the light appearance's dark label colour
}

// build/screens/report.pdf (the top ten) and report-all.pdf (every item), to be rendered and looked at.
void PdfReportTest::writesTheGalleryReports() {
    const std::string home = Tarnwick::UserHome::path();
    std::vector<InsightRow> rows;
    // Names chosen to be awkward on paper: spaces, one too long for its line, one that looks like
    // a formula and one with a line break.
    const char* names[] = {"Holiday 2023.mov", "node_modules", "DerivedData", "backup.tar.gz", "VM disk.qcow2",
                           "Photos Library", "installer-1.4.deb", "very long name of a recording that goes on and on "
                           "and on so that it has to be cut at the end.wav", "=SUM(A1).csv", "two\nlines.txt",
                           "notes.txt", "old.iso", "scratch.bin", "cache.db"};
    uint64_t size = 48'000'000'000;
    for (const char* name : names) {
        rows.push_back(row(home + "/Projects/some/deeply/nested/folder/that/is/long/enough/to/be/cut/in/the/middle/of/its/path/where/the/ellipsis/goes/" +
                               name,
                           size));
        // Each row is two thirds of the one before: 48 GB, 32 GB, about 21.3 GB. The eleventh name
        // gets about 832 MB, so the 900 MB archive added last sorts just ahead of it, in eleventh
        // place, and appears in report-all.pdf but not in the top ten.
        size = size * 2 / 3;
    }
    rows.push_back(row("/srv/shared/archive.tar", 900'000'000));
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/../screens");
    QVERIFY(QDir().mkpath(folder));
    for (const bool all : {false, true}) {
        std::vector<std::vector<InsightRow>> lists{rows};
        ReportPage p = makeReportPage(overview(true, home + "/Projects", "Projects"), someFacts(),
                                      selectReportItems(lists, {}, all, reportItemLimit), {.hideFileNames = false, .allItems = all},
                                      QStringLiteral("Velorin"));
        const auto pdf = makePDFReport(p);
        QVERIFY(pdf.has_value());
        QFile out(folder + (all ? "/report-all.pdf" : "/report.pdf"));
        // Truncating matters when the file is left from an earlier run: a shorter PDF would
        // otherwise keep the tail of the old one.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(pdf->bytes), qint64(pdf->bytes.size()));
    }
}

void PdfReportTest::theModelsReportComesOnlyForTheScanItBeganWith() {
    // The executors are declared before the model, which holds pointers to them, so they are
    // destroyed after it.
    ManualExecutor gui, userInitiated, utility;
    AppModel model(std::make_shared<MemoryDefaultsStore>(), AppModel::Executors{&gui, &userInitiated, &utility});
    const auto runAll = [&] {
        // Work on one executor may queue work on another, so the rounds go on until all three had
        // nothing to do. Adding the counts, unlike joining them with ||, runs all three in every
        // round.
        while (userInitiated.runAll() + utility.runAll() + gui.runAll() > 0) {}
    };
    // Answers are collected in vectors so that the size shows how often a callback was called:
    // exactly once is expected, also when there is nothing to give.
    std::vector<std::optional<PdfReport>> pdfs;
    std::vector<std::optional<ReportFacts>> facts;
    makePDFReport(model, {}, [&](std::optional<PdfReport> pdf) { pdfs.push_back(std::move(pdf)); });
    reportFacts(model, [&](std::optional<ReportFacts> f) { facts.push_back(f); });
    QCOMPARE(pdfs.size(), size_t(1)); // without a scan: nothing, at once
    QVERIFY(!pdfs[0].has_value());
    QCOMPARE(facts.size(), size_t(1));
    QVERIFY(!facts[0].has_value());

    // The 2 given to scanOf() comes back below as the number of unreadable items in the facts.
    model.adoptScanResult(scanOf(treeAt("/srv/data"), true, 2), true);
    runAll();
    pdfs.clear();
    facts.clear();
    makePDFReport(model, {}, [&](std::optional<PdfReport> pdf) { pdfs.push_back(std::move(pdf)); });
    reportFacts(model, [&](std::optional<ReportFacts> f) { facts.push_back(f); });
    runAll();
    QCOMPARE(pdfs.size(), size_t(1));
    QVERIFY(pdfs[0].has_value());
    QCOMPARE(pdfs[0]->pages, 1);
    QCOMPARE(facts.size(), size_t(1));
    QVERIFY(facts[0].has_value());
    QCOMPARE(facts[0]->unreadable, int64_t(2));

    // The scan replaced while the report is made: nothing is made.
    pdfs.clear();
    facts.clear();
    makePDFReport(model, {}, [&](std::optional<PdfReport> pdf) { pdfs.push_back(std::move(pdf)); });
    reportFacts(model, [&](std::optional<ReportFacts> f) { facts.push_back(f); });
    // Both requests are already under way but runAll() hasn't been called since. The new scan
    // arrives in between, and both callbacks must still answer, with nothing.
    model.adoptScanResult(scanOf(treeAt("/srv/data")), true);
    runAll();
    QCOMPARE(pdfs.size(), size_t(1));
    QVERIFY(!pdfs[0].has_value());
    QCOMPARE(facts.size(), size_t(1));
    QVERIFY(!facts[0].has_value());
}
