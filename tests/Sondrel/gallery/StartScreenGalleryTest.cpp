/*
 * Draws the start screen from a hand-written LaunchOverviewModel and saves it as a light and a
 * dark PNG in VELORIN_SCREENS_DIR. The palette is set before the view is built, and the view is
 * shown without reaching the desktop, so that it is laid out when grabbed. The light run also
 * writes a text dump of the view.
 */
#include "Sondrel/gallery/StartScreenGalleryTest.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

#include "Sondrel/gallery/GalleryDump.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/start/view/LaunchOverviewView.h"

using namespace Sondrel;
using Tarnwick::ScanRoot;

void StartScreenGalleryTest::startScreen_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Three saved scans, the second stopped before the end and the third opening, and two more drives.
void StartScreenGalleryTest::startScreen() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    LaunchOverviewModel model;
    // The folder has std::nullopt where the disks have their line on used and free space, so the
    // picture covers rows with and without it.
    model.scans = {
        {ScanRoot::startupDisk(), QStringLiteral("Root"), QStringLiteral("Scanned 3 hr ago \u00b7 1,204,331 items"),
         QStringLiteral("Now: 412.3 GB used of 494.4 GB \u00b7 82.1 GB free")},
        {ScanRoot::folder("/home/sample/Projects"), QStringLiteral("Projects"),
         QStringLiteral("Scanned 2 days ago \u00b7 88,120 items \u00b7 stopped before the end"), std::nullopt},
        {ScanRoot::volume("/media/sample/Backup", "usb-1"), QStringLiteral("Backup"),
         QStringLiteral("Scanned 12 days ago \u00b7 402,118 items"), QStringLiteral("Now: 611 GB used of 1 TB \u00b7 389 GB free")},
    };
    model.drives = {
        {ScanRoot::volume("/media/sample/Stick", "usb-2"), QStringLiteral("Stick"),
         QStringLiteral("Now: 12.4 GB used of 64 GB \u00b7 51.6 GB free")},
        {ScanRoot::volume("/mnt/archive", "nfs-1"), QStringLiteral("archive"),
         QStringLiteral("Now: 2.1 TB used of 4 TB \u00b7 1.9 TB free")},
    };
    // The root has the same path and id as the third saved scan, the one meant to be opening.
    LaunchOverviewView view({model, ScanRoot::volume("/media/sample/Backup", "usb-1"), false, true}, {});
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setAutoFillBackground(true);
    view.resize(960, 700);
    view.show();
    QCoreApplication::processEvents();
    const QString folder = QStringLiteral(VELORIN_SCREENS_DIR);
    // mkpath also succeeds when the folder is already there, so both runs can call it.
    QVERIFY(QDir().mkpath(folder));
    const QImage image = view.grab().toImage();
    QVERIFY(image.save(QDir(folder).filePath(dark ? QStringLiteral("startScreen-dark.png") : QStringLiteral("startScreen-light.png"))));
    // The dump must have at least one line; an empty list fails the test.
    if (!dark) QVERIFY(!Testing::writeGalleryDump(view, QDir(folder).filePath(QStringLiteral("startScreen-light.txt"))).isEmpty());
}
