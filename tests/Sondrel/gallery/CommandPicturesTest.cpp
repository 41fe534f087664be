#include "Sondrel/gallery/CommandPicturesTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QStyleFactory>
#include <QtTest>

#include "Sondrel/commands/ProblemReportAlerts.h"
#include "Sondrel/shell/Theme.h"

using namespace Sondrel;

namespace {

QString picturePath(const QString& name, bool dark) {
    return QDir(QStringLiteral(VELORIN_SCREENS_DIR)).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

QImage drawWidget(QWidget& widget, const QString& name, bool dark) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    widget.adjustSize();
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    image.save(picturePath(name, dark));
    widget.hide();
    return image;
}

} // namespace

void CommandPicturesTest::initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCoreApplication::setApplicationName(QStringLiteral("Sondrel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QVERIFY(QDir().mkpath(QStringLiteral(VELORIN_SCREENS_DIR)));
}

void CommandPicturesTest::reportProblemAlert_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void CommandPicturesTest::reportProblemAlert() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const auto alert = ProblemReportAlerts::makeFileAlert(PlatformWording::linux());
    QVERIFY(alert->checkBox() != nullptr);
    QVERIFY(!alert->checkBox()->isChecked());
    QVERIFY(alert->informativeText().startsWith(QStringLiteral("Velorin makes a file")));
    const QImage image = drawWidget(*alert, QStringLiteral("reportProblem"), dark);
    QVERIFY(image.width() >= 300);
}
