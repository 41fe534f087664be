/*
 * Draws the Settings window, the help window and a help popover, and saves each as one light and
 * one dark PNG in VELORIN_SCREENS_DIR. Each drawing test takes its "dark" flag from its _data
 * function and sets the application palette from it before building its widgets. Events are then
 * processed so that layout settles, and the widget is grabbed and saved. The checks cover saving,
 * sizes and the current tab, while the look is left to people. initTestCase creates the folder
 * that the later saves need.
 */
#include "Sondrel/gallery/SettingsGalleryTest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/shell/kit/HelpButton.h"
#include "Sondrel/onboarding/view/HelpWindow.h"
#include "Sondrel/onboarding/view/SettingsView.h"
#include "Sondrel/settings/SettingsTabTitle.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/SettingsWindow.h"

using namespace Sondrel;

namespace {

// The appearance is part of the file name, so the two runs do not overwrite each other: "help"
// with dark set gives help-dark.png.
QString picturePath(const QString& name, bool dark) {
    return QDir(QStringLiteral(VELORIN_SCREENS_DIR)).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

// Part of the picture's file name, so it has to differ for each tab. A tab without a case here
// would give an empty name and a file called settings--light.png.
QString tabName(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general: return QStringLiteral("general");
    case SettingsTab::exclusions: return QStringLiteral("exclusions");
    case SettingsTab::insights: return QStringLiteral("insights");
    case SettingsTab::cloudPhotos: return QStringLiteral("cloudPhotos");
    case SettingsTab::updates: return QStringLiteral("updates");
    case SettingsTab::data: return QStringLiteral("data");
    }
    return {};
}

void addBothAppearances() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

} // namespace

void SettingsGalleryTest::initTestCase() {
    // The application takes ownership of the style, so nothing here deletes it.
    QApplication::setStyle(new Sondrel::AppStyle);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QVERIFY(QDir().mkpath(QStringLiteral(VELORIN_SCREENS_DIR)));
}

void SettingsGalleryTest::settingsTabs_data() { addBothAppearances(); }

// Every tab of the Settings window with a few exclusions, one too long for its row.
void SettingsGalleryTest::settingsTabs() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    // Declared before the model, which gets their addresses: locals are destroyed in reverse
    // order, so the executors outlive it.
    ManualExecutor gui, user, utility;
    AppModel model(std::make_shared<MemoryDefaultsStore>(), AppModel::Executors{&gui, &user, &utility});
    model.changeSettings([](AppSettings& settings) {
        // The last path holds a line feed, which is legal in a file name here and must not upset
        // the row that shows it.
        settings.exclusions = {"/home/sample/.cache", "/home/sample/Videos/Raw footage",
                               "/media/sample/Backup/Old machines/2019 laptop/Users/sample/Library/Application Support",
                               "/srv/name with a\nline feed"};
        settings.checkForUpdates = true;
    });
    SettingsWindow window(model);
    // With this attribute show() still lays the window out and makes it visible to Qt, but nothing
    // appears on the desktop.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    for (const SettingsTab tab : allSettingsTabs) {
        model.setSettingsTab(tab);
        // Handling one event can post others, such as layout requests, so a single pass might grab
        // a half-finished page.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        // The enum's value is used as the page index, so the order of SettingsTab and the order of
        // the pages must change together.
        QCOMPARE(window.view()->currentIndex(), static_cast<int>(tab));
        const QImage image = window.grab().toImage();
        QVERIFY(image.save(picturePath(QStringLiteral("settings-") + tabName(tab), dark)));
        // The image is measured in device pixels, so a scaled display makes it larger than the
        // page size; hence "at least" and not "equal".
        QVERIFY(image.width() >= SettingsView::pageWidth);
        QVERIFY(image.height() >= SettingsView::pageHeight);
    }
}

void SettingsGalleryTest::helpWindow_data() { addBothAppearances(); }

void SettingsGalleryTest::helpWindow() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    HelpWindow window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QCoreApplication::processEvents();
    QVERIFY(window.grab().toImage().save(picturePath(QStringLiteral("help"), dark)));
    // The whole text, as it scrolls: the window's width, the content's height.
    HelpView* view = window.view();
    const int width = window.scrollArea()->viewport()->width();
    // If the text fitted the viewport, the second picture would show nothing that the first one
    // does not.
    QVERIFY(view->heightForWidth(width) > window.scrollArea()->viewport()->height());
    // Grabbing the view itself, at its full height, is not clipped by the viewport as a grab of
    // the window is.
    view->resize(width, view->heightForWidth(width));
    QCoreApplication::processEvents();
    const QImage whole = view->grab().toImage();
    QVERIFY(whole.save(picturePath(QStringLiteral("help-whole"), dark)));
}

void SettingsGalleryTest::helpPopover_data() { addBothAppearances(); }

// A screen title's help button with its popover open below it.
void SettingsGalleryTest::helpPopover() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    QWidget host;
    host.setAutoFillBackground(true);
    host.resize(340, 60);
    auto* title = new QLabel(QStringLiteral("Duplicates"), &host);
    title->move(16, 16);
    auto* button = new HelpButton(QStringLiteral("Only file contents are compared. Names, dates and extended attributes "
                                                 "are ignored, so two files with the same data are duplicates even if "
                                                 "they look different in the file manager."),
                                  &host);
    button->move(title->x() + title->sizeHint().width() + 6, 14);
    host.show();
    button->click();
    QCoreApplication::processEvents();
    QFrame* popup = button->popup();
    QVERIFY(popup != nullptr);
    // The popover is grabbed apart from the host, so its place is worked out in the host's
    // coordinates to put the two together.
    const QPoint popupAt = host.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
    // Large enough for both, with a 16 pixel margin. A 300 by 100 popover at (20, 50) beside the
    // 340 wide host gives 356 by 166, and twice that in pixels at a ratio of 2.
    QImage image(QSize(std::max(host.width(), popupAt.x() + popup->width()) + 16, popupAt.y() + popup->height() + 16) *
                     host.devicePixelRatioF(),
                 QImage::Format_ARGB32_Premultiplied);
    // Lets the painter below work in the same logical coordinates as the widgets.
    image.setDevicePixelRatio(host.devicePixelRatioF());
    image.fill(Theme(host.palette()).windowBackground());
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.drawPixmap(QPoint(0, 0), host.grab());
        // A popover that starts left of the host is moved to the edge, so that its left side is
        // not cut off.
        painter.drawPixmap(QPoint(std::max(0, popupAt.x()), popupAt.y()), popup->grab());
    }
    QVERIFY(image.save(picturePath(QStringLiteral("helpPopover"), dark)));
}
