/*
 * Opens the preview dialog and the cloud question with made-up content, grabs them as pictures and
 * checks key texts. content() builds what the preview shows for a kind, preview() hands it to
 * SystemQuickLook and gets the dialog back from it, and cloudConsent() raises the alert over a
 * window and then searches for it. Both tests read and grab their dialog while it is open and
 * close it at the end. The folder has to exist by then, which initTestCase() sees to.
 */
#include "Sondrel/gallery/ItemActionPicturesTest.h"

#include "Sondrel/gallery/GalleryDump.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QUrl>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/overview/CloudConsentAlert.h"
#include "Sondrel/overview/SystemQuickLook.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/fakes/FakeWorkspace.h"

using namespace Sondrel;

namespace {

QString picturePath(const QString& name, bool dark) {
    return QDir(QStringLiteral(VELORIN_SCREENS_DIR)).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

// Runs pending events first, so that the dialog is laid out before it is grabbed. Nothing is shown
// here: the caller opens the dialog beforehand.
QImage save(QWidget& widget, const QString& name, bool dark) {
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    image.save(picturePath(name, dark));
    return image;
}

QImage samplePhoto() {
    QImage image(600, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(0x5A, 0xA0, 0xF5));
    sky.setColorAt(1, QColor(0xF0, 0xA0, 0x30));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0x2E, 0x9D, 0x4E));
    painter.setPen(Qt::NoPen);
    // The centre lies 120 pixels below the picture's bottom edge and the vertical radius is 240,
    // so only the top shows: a hill that peaks at y = 280 and meets the sides at about y = 352.
    painter.drawEllipse(QPoint(300, 520), 420, 240);
    return image;
}

// Fills only the fields that belong to the kind; the others keep their defaults.
PreviewContent content(PreviewContent::Kind kind) {
    PreviewContent preview;
    preview.kind = kind;
    switch (kind) {
    case PreviewContent::Kind::image:
        preview.name = QStringLiteral("Hill at dusk.jpg");
        preview.image = samplePhoto();
        break;
    case PreviewContent::Kind::text:
        preview.name = QStringLiteral("notes.txt");
        preview.text = QStringLiteral("Things to clear before the trip\n\n- old installers in Downloads\n- the build folders of "
                                      "finished projects\n- the second copy of the holiday videos\n");
        break;
    case PreviewContent::Kind::facts:
        preview.name = QStringLiteral("Backup 2024.tar.zst");
        preview.kindText = QStringLiteral("Archive");
        // In decimal units this is the 48.6 GB that preview() expects in the facts label.
        preview.size = 48'600'000'000;
        break;
    }
    return preview;
}

} // namespace

void ItemActionPicturesTest::initTestCase() {
    QApplication::setStyle(new Sondrel::AppStyle);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QVERIFY(QDir().mkpath(QStringLiteral(VELORIN_SCREENS_DIR)));
}

void ItemActionPicturesTest::preview_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    const std::pair<PreviewContent::Kind, QString> kinds[] = {{PreviewContent::Kind::image, QStringLiteral("previewImage")},
                                                             {PreviewContent::Kind::text, QStringLiteral("previewText")},
                                                             {PreviewContent::Kind::facts, QStringLiteral("previewFacts")}};
    // The name labels the row and, in preview(), becomes the picture's file name, so two kinds
    // with the same name would overwrite each other's pictures.
    for (const auto& [kind, name] : kinds) {
        QTest::newRow(qPrintable(name + "-light")) << int(kind) << name << false;
        QTest::newRow(qPrintable(name + "-dark")) << int(kind) << name << true;
    }
}

void ItemActionPicturesTest::preview() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    SystemQuickLook quickLook(nullptr, nullptr, std::make_shared<Testing::FakeWorkspace>());
    const PreviewContent shown = content(PreviewContent::Kind(kind));
    quickLook.present(QUrl::fromLocalFile(QStringLiteral("/home/sample/") + shown.name), shown);
    QDialog* dialog = quickLook.dialog();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), shown.name);
    const QImage image = save(*dialog, name, dark);
    QCOMPARE(image.width(), 640);
    if (shown.kind == PreviewContent::Kind::facts) {
        const auto* facts = dialog->findChild<QLabel*>(QStringLiteral("previewFacts"));
        QVERIFY(facts != nullptr);
        // Name, kind and size, one to a line. These strings have to change together with the facts
        // case in content().
        QCOMPARE(facts->text(), QStringLiteral("Backup 2024.tar.zst\nArchive\n48.6 GB"));
    }
    dialog->close();
}

void ItemActionPicturesTest::cloudConsent_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ItemActionPicturesTest::cloudConsent() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    QWidget window;
    window.resize(800, 500);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QApplication::setActiveWindow(&window);
    CloudConsentAlert consent([] { return false; });
    // confirm() has to return while the alert is still open, because the lines below look it up,
    // read it and close it.
    consent.confirm(2'400'000'000, QStringLiteral("Nextcloud"), [](bool) {});
    auto* alert = window.findChild<QMessageBox*>(QStringLiteral("cloudConsent"));
    // An alert that is not a child of the window under that name is still found if it is the
    // active modal widget.
    if (alert == nullptr) alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(alert != nullptr);
    QCOMPARE(alert->informativeText(), QStringLiteral("This may download up to 2.4 GB from Nextcloud."));
    save(*alert, QStringLiteral("cloudConsent"), dark);
    if (!dark)
        QVERIFY(!Testing::writeGalleryDump(*alert, QDir(QStringLiteral(VELORIN_SCREENS_DIR)).filePath(QStringLiteral("cloudConsent-light.txt")))
                     .isEmpty());
    // Closes the alert before the window goes out of scope.
    alert->reject();
}
