/*
 * Renders the scanning screens and the empty states as PNG files and checks only that a picture
 * came out; judging the look is left to the eye. Each test takes a row from its _data function,
 * sets the application palette from appearance(), builds the widget and hands it to draw(), which
 * lays it out, saves it and returns the image. The palette goes in before the widget is built.
 * initTestCase() prepares the style that appearance() reads and the folder that draw() writes to,
 * so both depend on it having run.
 */
#include "ScanningPicturesTest.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QLocale>
#include <QStyle>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/model/ScreenID.h"
#include "Sondrel/scanning/view/EmptyStateView.h"
#include "Sondrel/scanning/view/FakeScanDriver.h"
#include "Sondrel/scanning/view/ScanningView.h"

using namespace Sondrel;

namespace {

QString folder() { return QStringLiteral(QT_TESTCASE_BUILDDIR "/../screens/views"); }

// Light is the style's standard palette unchanged. Dark starts from the same palette and replaces
// nine roles, so a role not set here keeps its light colour.
QPalette appearance(bool dark) {
    QPalette palette = QApplication::style()->standardPalette();
    if (!dark) return palette;
    const QColor window(0x2A, 0x2A, 0x2C), text(0xE8, 0xE8, 0xEA), base(0x1E, 0x1E, 0x20), button(0x3A, 0x3A, 0x3D);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x2F, 0x6F, 0xD0));
    palette.setColor(QPalette::Mid, QColor(0x48, 0x48, 0x4B));
    return palette;
}

QImage draw(QWidget& widget, const QString& name, bool dark) {
    // Set before show(), so that the widget is polished and laid out as a shown one without a
    // window appearing.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(950, 700);
    widget.show();
    // The second pass gives work queued during the first, such as a layout request, a chance to
    // finish before the grab.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    // The suffix keeps the two appearances apart: "scanning" drawn dark becomes scanning-dark.png.
    image.save(QDir(folder()).filePath(name + (dark ? "-dark.png" : "-light.png")));
    return image;
}

} // namespace

void ScanningPicturesTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // QApplication takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new Sondrel::AppStyle);
    // Adds the system's icon folders behind the existing search paths, so that the theme named
    // next can be found there too.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() +
                               QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory));
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    // mkpath() also succeeds when the folder already exists, so repeated runs pass.
    QVERIFY(QDir().mkpath(folder()));
}

// Locale and palette are process-wide, so both are put back for whatever runs next; the style
// stays installed.
void ScanningPicturesTest::cleanupTestCase() {
    QLocale::setDefault(QLocale::c());
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void ScanningPicturesTest::scanningScreens_data() {
    QTest::addColumn<bool>("wholeDrive");
    QTest::addColumn<bool>("dark");
    for (bool dark : {false, true}) {
        QTest::newRow(dark ? "scanning-dark" : "scanning-light") << true << dark;
        QTest::newRow(dark ? "scanningFolder-dark" : "scanningFolder-light") << false << dark;
    }
}

void ScanningPicturesTest::scanningScreens() {
    QFETCH(bool, wholeDrive);
    QFETCH(bool, dark);
    QApplication::setPalette(appearance(dark));
    SampleScanningScreen screen(wholeDrive);
    screen.view()->setReduceMotion(true);
    const QImage image = draw(screen, wholeDrive ? "scanning" : "scanningFolder", dark);
    QVERIFY(!image.isNull());
}

void ScanningPicturesTest::emptyStates_data() {
    // The screen travels as an int and is cast back in emptyStates(), which spares ScreenID a meta
    // type.
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("dark");
    for (ScreenID screen : allScreenIDs()) {
        // Screens without an empty state get no row. emptyStates() relies on this when it
        // dereferences the kind unchecked.
        if (!emptyStateKind(screen)) continue;
        for (bool dark : {false, true})
            QTest::newRow(QByteArray(rawValue(screen).data(), qsizetype(rawValue(screen).size())) +
                          (dark ? "-dark" : "-light"))
                << int(screen) << dark;
    }
}

void ScanningPicturesTest::emptyStates() {
    QFETCH(int, screen);
    QFETCH(bool, dark);
    QApplication::setPalette(appearance(dark));
    const auto forced = static_cast<ScreenID>(screen);
    const EmptyStateKind kind = *emptyStateKind(forced);
    // The states that wait for a scan show one; opening the last scan shows its busy line.
    SampleScanningScreen running(true);
    const bool withScan = kind == EmptyStateKind(EmptyStateKind::Case::availableAfterScan) ||
                          kind == EmptyStateKind(EmptyStateKind::Case::duplicatesAfterScan);
    std::optional<QString> busy;
    if (kind == EmptyStateKind(EmptyStateKind::Case::scanNotOpen)) busy = QStringLiteral("Opening your last scan\u2026");
    // The view gets a pointer into `running`, which is declared earlier and therefore outlives it.
    EmptyStateView view(kind, [] {}, withScan ? running.model() : nullptr, busy);
    view.setAutoFillBackground(true);
    const QImage image = draw(view, QString::fromLatin1(rawValue(forced).data(), qsizetype(rawValue(forced).size())), dark);
    QVERIFY(!image.isNull());
}
