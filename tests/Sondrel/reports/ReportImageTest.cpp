/*
 * Checks the pictures that ImageExport makes of an open scan: the map of a folder with its path
 * and facts below, and a page for other screens. A test typically shows a scan in an
 * ExportFixture, picks a folder or a screen, and looks at the scene's values or at the pixels of
 * the decoded PNG. Scenes are answered through a callback after work on a background queue and the
 * GUI queue, which the fixture runs by hand. That lets a test stop between two steps and move the
 * focus or replace the tree.
 */
#include "Sondrel/reports/ReportImageTest.h"

#include <QApplication>
#include <QColorSpace>
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/reports/ExportFixture.h"
#include "Sondrel/reports/export/ImageExport.h"
#include "Sondrel/reports/export/ReportPage.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;
using namespace ReportFixtures;
using namespace ExportFixtures;

namespace {

using Scene = ImageExport::ExploreScene;

// Turns the callback into a plain return value by running the queued work at once. The flag tells
// an answer of nullopt, which is returned, from no answer at all, which ends the program through
// qFatal. The callback writes to locals by reference, so it has to come before this function
// returns.
std::optional<Scene> sceneOf(ExportFixture& fixture) {
    bool answered = false;
    std::optional<Scene> scene;
    ImageExport::exploreScene(*fixture.model, [&](std::optional<Scene> made) {
        answered = true;
        scene = std::move(made);
    });
    fixture.runAll();
    if (!answered) qFatal("the scene never came");
    return scene;
}

// Alpha is ignored, so a transparent pixel with white components counts as white.
bool isWhite(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255; }

// Pixels of rows [top, bottom) that are not white.
int colouredPixels(const QImage& image, int top, int bottom) {
    int count = 0;
    // The rows must lie within the image, as QImage::pixel has no valid answer outside it. Equal
    // bounds give 0.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixel(x, y))) ++count;
    return count;
}

} // namespace

// The default locale belongs to the whole process, not to this class, which is why cleanupTestCase
// sets it again.
void ReportImageTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
}

void ReportImageTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void ReportImageTest::theExploreScene_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("cloudItems");
    QTest::addColumn<quint64>("cloudBytes");
    QTest::newRow("a subfolder: its own cloud-only items") << "/srv/Projects/A" << "/srv/Projects/A" << qint64(1) << quint64(1'000);
    // The root's numbers are the sums over A and B: 1 + 2 = 3 items and 1,000 + 12,000 = 13,000
    // bytes.
    QTest::newRow("the root: every cloud-only item") << "/srv/Projects" << "/srv/Projects" << qint64(3) << quint64(13'000);
    QTest::newRow("a folder no longer in the tree: the root") << "/srv/Projects/gone" << "/srv/Projects" << qint64(3)
                                                              << quint64(13'000);
}

void ReportImageTest::theExploreScene() {
    QFETCH(QString, focus);
    QFETCH(QString, shown);
    QFETCH(qint64, cloudItems);
    QFETCH(quint64, cloudBytes);
    ExportFixture fixture;
    // An incomplete scan with two issues differs from the defaults of scanOf, so the checks below
    // show that these values were really carried over.
    const Tarnwick::ScanResult scan = scanOf(projectsTree(), false, 2);
    fixture.show(scan);
    fixture.explore(focus.toStdString());
    const auto scene = sceneOf(fixture);
    QVERIFY(scene.has_value());
    QCOMPARE(QString::fromStdString(scene->tree->fullPath(scene->node)), shown);
    QCOMPARE(scene->facts.cloudOnlyItems, cloudItems);
    QCOMPARE(scene->facts.cloudOnlyBytes, cloudBytes);
    // Everything else is the whole scan's.
    QCOMPARE(scene->facts.unreadable, int64_t(2));
    QCOMPARE(scene->facts.complete, false);
    QCOMPARE(scene->facts.scannedAt, scan.scannedAt);
    // The reference date is the scan's own date and not the current time, so the scene doesn't
    // depend on the day it is made.
    QCOMPARE(scene->referenceDate, scan.scannedAt);
}

void ReportImageTest::theExplorePicture() {
    ExportFixture fixture;
    fixture.show(scanOf(projectsTree()));
    fixture.explore("/srv/Projects/A");
    const auto png = fixture.reportImage();
    QVERIFY(png.has_value());
    const QImage picture = decoded(*png);
    QCOMPARE(picture.width(), 2400);
    QCOMPARE(picture.colorSpace(), QColorSpace(QColorSpace::SRgb));
    // The map fills its 2400 × 1520 pixels; 16 white pixels part it from the path, then the facts follow.
    QVERIFY(colouredPixels(picture, 0, 1520) > 2400 * 1520 / 2);
    // These 20 rows hold 48,000 pixels, and more than 24,000 must be coloured. It shows that the
    // map reaches its bottom edge, which the count over the whole map can't tell.
    QVERIFY(colouredPixels(picture, 1500, 1520) > 2400 * 10);
    QCOMPARE(colouredPixels(picture, 1520, 1536), 0);
    QVERIFY(colouredPixels(picture, 1536, 1570) > 100);
    // The sum is 1,686 pixels, so there must be room left for the facts under the path.
    QVERIFY(picture.height() > 1536 + 30 + 5 * 24);
    // Blank rows at the end show that the text stops before the bottom edge instead of being cut
    // by it.
    QCOMPARE(colouredPixels(picture, picture.height() - 20, picture.height()), 0);

    // The map is the focus folder's, not the root's.
    fixture.explore("/srv/Projects");
    const auto rootPng = fixture.reportImage();
    QVERIFY(rootPng.has_value());
    // Only the map's rows are compared. The path below differs between the two pictures anyway and
    // would hide a map that stayed the same.
    QVERIFY(decoded(*rootPng).copy(0, 0, 2400, 1520) != picture.copy(0, 0, 2400, 1520));
}

void ReportImageTest::aDarkPaletteStillGivesTheSameWhitePicture() {
    ExportFixture fixture;
    fixture.show(scanOf(projectsTree()));
    fixture.explore("/srv/Projects/B");
    const auto light = fixture.reportImage();
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(Theme::appearancePalette(true));
    const auto dark = fixture.reportImage();
    // The palette belongs to the whole application, so it is put back before the first check: a
    // failing QVERIFY returns at once and would leave the later tests with the dark palette.
    QApplication::setPalette(saved);
    QVERIFY(light.has_value() && dark.has_value());
    const QImage picture = decoded(*dark);
    // The comparison below would also pass if both pictures were dark, so one pixel near the
    // corner is checked for white on its own.
    QCOMPARE(picture.pixel(2, picture.height() - 2), qRgb(255, 255, 255));
    QCOMPARE(picture, decoded(*light));
}

void ReportImageTest::theFolderCountedIsTheFolderDrawn_data() {
    QTest::addColumn<bool>("rescan");
    QTest::newRow("the focus moved during the count") << false;
    QTest::newRow("a rescan replaced the tree during the count") << true;
}

// The count under the focus runs in the background; what changed meanwhile is counted again, so that
// the facts under the picture always belong to the folder drawn.
void ReportImageTest::theFolderCountedIsTheFolderDrawn() {
    QFETCH(bool, rescan);
    ExportFixture fixture;
    fixture.show(scanOf(projectsTree(), true, 2));
    ExploreViewModel& explore = fixture.explore("/srv/Projects/A");
    // The outer optional says whether the callback has come, the inner one is its answer. An
    // answer of nullopt thus stays distinct from none.
    std::optional<std::optional<Scene>> result;
    ImageExport::exploreScene(*fixture.model, [&](std::optional<Scene> scene) { result = std::move(scene); });
    QVERIFY(fixture.userInitiated.runAll() > 0); // the whole scan's facts
    QVERIFY(fixture.gui.runAll() > 0);           // applied: the count under A starts
    // One waiting job means that the count under A has been queued but not yet run.
    QCOMPARE(fixture.userInitiated.count(), size_t(1));
    // Only the background queue runs here, so A's count is finished but not delivered. The change
    // below falls into exactly that gap.
    fixture.userInitiated.runAll(); // counted; its answer waits for the GUI thread
    QVERIFY(!result.has_value());

    const auto newTree = projectsTree();
    // Either change makes the waiting count stale in its own way: a rescan keeps the path but
    // replaces the tree, a new focus keeps the tree but changes the path.
    if (rescan)
        fixture.model->adoptScanResult(scanOf(newTree, true, 5), true);
    else
        explore.setFocusPath("/srv/Projects/B");
    fixture.runAll();
    QVERIFY(result.has_value() && result->has_value());
    const Scene& scene = **result;
    if (rescan) {
        // Both trees have the same contents and paths, so only the generation can tell which of
        // them was drawn.
        QCOMPARE(scene.tree->generation(), newTree->generation());
        QCOMPARE(scene.tree->fullPath(scene.node), std::string("/srv/Projects/A"));
        // The new scan has 5 issues and the old one 2, so this shows that the facts of the whole
        // scan were renewed too, not just the count under A.
        QCOMPARE(scene.facts.unreadable, int64_t(5));
        QCOMPARE(scene.facts.cloudOnlyItems, int64_t(1));
    } else {
        QCOMPARE(scene.tree->fullPath(scene.node), std::string("/srv/Projects/B"));
        QCOMPARE(scene.facts.cloudOnlyItems, int64_t(2));
        QCOMPARE(scene.facts.cloudOnlyBytes, uint64_t(12'000));
        QCOMPARE(scene.facts.unreadable, int64_t(2));
    }
}

void ReportImageTest::thePathWrapsAndIsNeverCut() {
    // A blank map is enough, since only the height of the text below it is measured.
    const QImage map = ImageExport::blankPicture(QSizeF(ImageExport::mapWidth, ImageExport::mapHeight));
    const ReportFacts facts{};
    const QImage shortPath = ImageExport::composeExplore(map, QStringLiteral("/srv/Projects/A"), facts);
    // The name has no spaces, so the wrap has to break inside it; breaking at word ends alone
    // would let it run off the edge.
    const QString longName = QString(400, QLatin1Char('x'));
    const QImage longPath = ImageExport::composeExplore(map, QStringLiteral("/srv/Projects/") + longName, facts);
    // The width stays fixed, so a longer path can only add height. Three lines instead of one are
    // two more, and at 12 points a line and two pixels a point that is at least 48 pixels.
    QCOMPARE(longPath.width(), 2400);
    // 414 characters of 12-point type need at least three lines of 1,172 points.
    QVERIFY2(longPath.height() - shortPath.height() >= 2 * 2 * 12, qPrintable(QString::number(longPath.height())));
}

void ReportImageTest::aTreeOfOneNode() {
    ExportFixture fixture;
    // Nothing is appended to the builder, so the tree is its root alone. The map then has no child
    // to draw, but the picture must still come at its full width.
    Tarnwick::ScanTreeBuilder builder("/srv/empty", 1, 1, {});
    fixture.show(scanOf(std::make_shared<const Tarnwick::ScanTree>(std::move(builder))));
    fixture.explore("/srv/empty");
    const auto png = fixture.reportImage();
    QVERIFY(png.has_value());
    const QImage picture = decoded(*png);
    QCOMPARE(picture.width(), 2400);
    QVERIFY(colouredPixels(picture, 1536, 1570) > 100); // the path is there
}

void ReportImageTest::theOverviewPicture_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("the Overview") << "overview";
    QTest::newRow("an insight list") << "insight";
    QTest::newRow("the Review Tray") << "reviewTray";
}

void ReportImageTest::theOverviewPicture() {
    QFETCH(QString, screen);
    ExportFixture fixture;
    fixture.show(scanOf(projectsTree()));
    fixture.model->setInsightRows({{InsightKind::largestFiles, sharedRows({row("/srv/Projects/A/a2.txt", 3'002'368)})}});
    // Exactly one of these three conditions holds for each data row; the scan and the insight rows
    // are the same for all of them.
    if (screen == "overview") fixture.model->setDestination(Destination::overview());
    if (screen == "insight") fixture.model->setDestination(Destination::insight(InsightKind::largestFiles));
    if (screen == "reviewTray") fixture.model->setDestination(Destination::reviewTray());
    const auto png = fixture.reportImage();
    QVERIFY(png.has_value());
    const QImage picture = decoded(*png);
    QCOMPARE(picture.width(), 1440);
    QVERIFY(picture.height() >= 2 * 200);
    QCOMPARE(picture.pixel(1, 1), qRgb(255, 255, 255));
    // This is the second pixel from the right and from the bottom, opposite the one above. Both
    // being white shows that the background covers the page from corner to corner.
    QCOMPARE(picture.pixel(1438, picture.height() - 2), qRgb(255, 255, 255));
    QVERIFY(colouredPixels(picture, 0, picture.height()) > 2'000);
}

void ReportImageTest::theOverviewPageTitle_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("title"); // a pattern
    QTest::newRow("a folder scan: the folder's redacted name") << true << "^[0-9a-f]{8}$";
    QTest::newRow("a drive keeps its name") << false << "^Data$";
}

void ReportImageTest::theOverviewPageTitle() {
    QFETCH(bool, folder);
    QFETCH(QString, title);
    ExportFixture fixture;
    Tarnwick::ScanResult scan = scanOf(projectsTree(folder ? "/srv/Projects" : "/"));
    // scanOf makes a folder root from whatever tree it gets, so the drive case replaces the root
    // and supplies the volume that carries the expected name. The volume's path "/" agrees with
    // the root path given to the tree.
    if (!folder) {
        scan.root = Tarnwick::ScanRoot::startupDisk();
        Tarnwick::VolumeInfo startup;
        startup.id = "uuid-1";
        startup.name = "Data";
        startup.path = "/";
        startup.total = 500'000'000'000;
        startup.available = 100'000'000'000;
        startup.isStartup = true;
        fixture.model->setVolumes({startup});
    }
    fixture.show(scan);
    fixture.model->setInsightRows({{InsightKind::largestFiles, sharedRows({row("/srv/Projects/A/a2.txt", 3'002'368)})}});
    const OverviewViewModel* overview = fixture.model->overviewModel();
    QVERIFY(overview != nullptr);
    const auto facts = ReportFacts::ofScan(scan, false);
    QVERIFY(facts.has_value());
    const ReportPage page = ImageExport::overviewPage(*overview, *facts);
    // match searches anywhere in the title, so it is the ^ and $ in the patterns that make them
    // cover all of it. A title with the name and something more would fail.
    QVERIFY2(QRegularExpression(title).match(page.title()).hasMatch(), qPrintable(page.title()));
    QVERIFY(!page.showsItemsSection());
}

void ReportImageTest::nothingWithoutAScan() {
    ExportFixture fixture;
    QVERIFY(!fixture.reportImage().has_value());

    // The scan closed while the picture is made.
    fixture.show(scanOf(projectsTree()));
    fixture.explore("/srv/Projects/A");
    bool answered = false;
    std::optional<QByteArray> png;
    fixture.model->reportImage([&](std::optional<QByteArray> bytes) {
        answered = true;
        png = std::move(bytes);
    });
    // The scans close after the request and before the fixture runs any further work. The callback
    // must still come, with nullopt, or whoever asked would wait for ever.
    fixture.model->closeAllScans();
    QVERIFY(fixture.runUntil([&] { return answered; }));
    QVERIFY(!png.has_value());
}
