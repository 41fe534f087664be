/*
 * Draws the full screen of five insight kinds over the sample model, in both appearances, and
 * saves each as a PNG. The data rows carry the kind as an int and the appearance; insightFrames()
 * casts the kind back, builds a model and a screen for that row alone, lets the event loop run
 * until the lists filled by workers have content, and then grabs the screen.
 */
#include "Sondrel/gallery/InsightScreenGalleryTest.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

#include "Sondrel/insights/view/ClutterView.h"
#include "Sondrel/insights/view/DuplicatesView.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/shell/InsightScreen.h"
#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;

void InsightScreenGalleryTest::initTestCase() { QApplication::setStyle(new AppStyle); }

void InsightScreenGalleryTest::insightFrames_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("dark");
    for (InsightKind kind : {InsightKind::duplicates, InsightKind::developerClutter, InsightKind::bigForgotten,
                             InsightKind::emptyFolders, InsightKind::byType}) {
        // The length is passed along so that the copy does not rely on a terminating zero after
        // the raw value.
        const QByteArray name(rawValue(kind).data(), static_cast<qsizetype>(rawValue(kind).size()));
        QTest::newRow(name + "-light") << static_cast<int>(kind) << false;
        QTest::newRow(name + "-dark") << static_cast<int>(kind) << true;
    }
}

// The frame of each insight list over the sample model: its bars and its content.
void InsightScreenGalleryTest::insightFrames() {
    QFETCH(int, kind);
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const auto model = AppModel::makeSample(false, false);
    InsightScreen screen(*model, static_cast<InsightKind>(kind));
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.setAutoFillBackground(true);
    screen.resize(900, 560);
    screen.show();
    QCoreApplication::processEvents();
    // The duplicates list sorts its groups on a worker; the picture waits for them.
    if (const auto* duplicates = screen.findChild<DuplicatesView*>()) QTRY_VERIFY(!duplicates->shown().empty());
    // So do the clutter cards, summed on a worker.
    if (const auto* clutter = screen.findChild<ClutterView*>()) QTRY_VERIFY(!clutter->shown().sections.empty());
    const QString folder = QStringLiteral(VELORIN_SCREENS_DIR);
    // initTestCase() does not create the folder, so it is made here; mkpath() also succeeds when
    // the folder already exists.
    QVERIFY(QDir().mkpath(folder));
    const auto raw = rawValue(static_cast<InsightKind>(kind));
    const QString name = QStringLiteral("insightFrame-") + QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())) +
                         (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
    QVERIFY(screen.grab().toImage().save(QDir(folder).filePath(name)));
    model->prepareToQuit();
}
