/*
 * Has the sample model make its report pictures of the explore and overview screens and saves
 * them, then grabs the PDF save panel as well. pictureOf() turns the model's callback into a plain
 * return value, and save() writes the bytes as they came; the checks decode those same bytes
 * rather than reading the file back. The palette is changed for the whole test and put back at its
 * end.
 */
#include "Sondrel/gallery/ReportPicturesTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/reports/ReportWriter.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;

namespace {

QString picturePath(const QString& name, bool dark) {
    return QDir(QStringLiteral(VELORIN_SCREENS_DIR)).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

// Runs the event loop until the callback has answered, for at most 30 seconds. An empty result
// means either that the time ran out or that the model answered without a picture.
std::optional<QByteArray> pictureOf(AppModel& model) {
    bool answered = false;
    std::optional<QByteArray> png;
    model.reportImage([&](std::optional<QByteArray> bytes) {
        answered = true;
        png = std::move(bytes);
    });
    if (!QTest::qWaitFor([&] { return answered; }, 30'000)) return std::nullopt;
    return png;
}

// True only if the file opened and write() took all the bytes.
bool save(const QByteArray& png, const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(png) == png.size();
}

} // namespace

void ReportPicturesTest::initTestCase() {
    QApplication::setStyle(new Sondrel::AppStyle);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QVERIFY(QDir().mkpath(QStringLiteral(VELORIN_SCREENS_DIR)));
}

void ReportPicturesTest::pictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ReportPicturesTest::pictures() {
    QFETCH(bool, dark);
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(Theme::appearancePalette(dark));
    const auto model = AppModel::makeSample(false, false);
    const auto scan = model->activeScan();
    QVERIFY(scan.has_value());

    // Explore, in a folder below the root, so that the path under the map is a long one.
    model->setDestination(Destination::explore());
    ExploreViewModel& explore = model->exploreModel(*scan);
    const Tarnwick::ScanTree& tree = *scan->tree;
    // Starts at node 0 and stays there if nothing qualifies. A folder needs more than three
    // children, and the longest full path wins, not the greatest depth: /ab/cdefgh (10 characters)
    // beats /a/b/c (6). On a tie the first one found stays.
    int32_t deepest = 0;
    for (int32_t node = 0; node < tree.nodeCount(); ++node)
        if (tree.flags(node).contains(Tarnwick::NodeFlags::directory) && tree.childCount(node) > 3 &&
            tree.fullPath(node).size() > tree.fullPath(deepest).size())
            deepest = node;
    explore.setFocusPath(tree.fullPath(deepest));
    const auto map = pictureOf(*model);
    QVERIFY(map.has_value());
    QVERIFY(save(*map, picturePath(QStringLiteral("report-explore"), dark)));
    const QImage mapPicture = QImage::fromData(*map, "PNG");
    QCOMPARE(mapPicture.width(), 2400);
    // A pixel near the bottom left corner has to be white in the dark row too, so the report's
    // background must not follow the palette.
    QCOMPARE(mapPicture.pixel(1, mapPicture.height() - 2), qRgb(255, 255, 255));

    model->setDestination(Destination::overview());
    const auto overview = pictureOf(*model);
    QVERIFY(overview.has_value());
    QVERIFY(save(*overview, picturePath(QStringLiteral("report-overview"), dark)));
    const QImage overviewPicture = QImage::fromData(*overview, "PNG");
    QCOMPARE(overviewPicture.width(), 1440);
    QCOMPARE(overviewPicture.pixel(1, 1), qRgb(255, 255, 255));

    std::unique_ptr<QFileDialog> panel(ReportWriter::makeSavePanel(
        model->suggestedReportName() + QStringLiteral(".pdf"), QLatin1String(ReportWriter::pdfType), ReportWriter::Panel::pdf));
    // A folder of its own, so the picture does not depend on what else lies in the temporary folder.
    QTemporaryDir folder;
    // Gives the panel one known entry to list.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Reports")));
    panel->setDirectory(folder.path());
    panel->setAttribute(Qt::WA_DontShowOnScreen);
    panel->show();
    QCoreApplication::processEvents();
    QVERIFY(panel->grab().toImage().save(picturePath(QStringLiteral("savePanel-pdf"), dark)));
    QCOMPARE(panel->findChildren<QCheckBox*>().size(), 2);
    panel->hide();
    QApplication::setPalette(saved);
}
