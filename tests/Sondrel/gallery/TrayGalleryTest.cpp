/*
 * Draws the Review Tray in its various states, the question before many file manager windows open,
 * and the cleanup result panel, each in light and dark. Every picture goes through saveWithDump,
 * which saves a PNG and writes a text dump of the same widget beside it. The tests then look for
 * expected lines in that dump, so wording is checked by text and the look is left to people.
 * initTestCase sets the style and locale and creates the folder before the first picture is taken.
 */
#include "Sondrel/gallery/TrayGalleryTest.h"

#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/gallery/GalleryDump.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/model/ScreenID.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/WindowChrome.h"
#include "Sondrel/tray/view/CleanupPanel.h"
#include "Sondrel/tray/FolderWindowsAlert.h"
#include "Sondrel/tray/ReviewTray.h"
#include <QVBoxLayout>
#include "Sondrel/tray/view/ReviewTrayView.h"

using namespace Sondrel;

namespace {

QString screensFolder() { return QStringLiteral(VELORIN_SCREENS_DIR); }

// Without an extension, because the picture and its dump share the name: "reviewTray" in dark
// gives reviewTray-dark.png and reviewTray-dark.txt.
QString basePath(const QString& name, bool dark) {
    return QDir(screensFolder()).filePath(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
}

// Returns the dump's lines. A picture that cannot be saved gives an empty list, so the caller's
// check on the lines fails for that too.
QStringList saveWithDump(QWidget& shown, const QString& name, bool dark) {
    const QImage image = shown.grab().toImage();
    if (!image.save(basePath(name, dark) + ".png")) return {};
    return Testing::writeGalleryDump(shown, basePath(name, dark) + ".txt");
}

using Setup = std::function<void(AppModel&)>;

} // namespace

// Lets a Setup be a column of test data. The macro has to stand outside any namespace and before
// addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(Setup)

void TrayGalleryTest::initTestCase() {
    QApplication::setStyle(new Sondrel::AppStyle);
    // Fixed, so that the text in the pictures does not vary with the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QVERIFY(QDir().mkpath(screensFolder()));
}

void TrayGalleryTest::trayScreens_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<Setup>("setUp");
    QTest::addColumn<QStringList>("expected");
    const Setup prefill = [](AppModel& model) { model.prefillTrayForLaunchScreen(); };
    // A result is set as well as the checking flag, so this state shows that a running check is
    // displayed even when a result is there.
    const Setup checking = [](AppModel& model) {
        model.prefillTrayForLaunchScreen();
        model.setCleanupResult(CleanupResult{22'400'000'000, 0, 0, {CleanupGapReason::of(CleanupGapReason::Kind::nothingRemoved)}});
        model.setIsCheckingCleanup(true);
    };
    // Here the estimate is read from the tray itself, so the tray has to be filled before the
    // result is made.
    const Setup result = [](AppModel& model) {
        model.prefillTrayForLaunchScreen();
        model.setCleanupResult(CleanupResult{model.reviewTray().estimate(), 13'400'000'000, 9'100'000'000,
                                             {CleanupGapReason::stillInTrash(4'300'000'000),
                                              CleanupGapReason::of(CleanupGapReason::Kind::heldBySnapshots)}});
    };
    const QString warning = "iOS DeviceSupport is marked review first: check what it holds before removing it.";
    // Four states in two appearances give eight rows, each named like its picture, such as
    // reviewTrayEmpty-dark.
    for (const bool dark : {false, true}) {
        const QByteArray appearance = dark ? "-dark" : "-light";
        // Expected lines have the form name, tab, text, and must equal a whole line of the dump;
        // part of a line does not count.
        QTest::newRow("reviewTray" + appearance)
            << "reviewTray" << dark << prefill << QStringList({"trayCount\t4 items", "trayWarning\t" + warning});
        // The setup does nothing, so the tray stays empty and the hint is shown instead of the
        // table.
        QTest::newRow("reviewTrayEmpty" + appearance)
            << "reviewTrayEmpty" << dark << Setup([](AppModel&) {}) << QStringList({"trayEmpty\tNothing here yet, Right-click "
                                                                                    "anything in Explore or a list and choose "
                                                                                    "Add to Review Tray. The tray adds up what "
                                                                                    "removing it all would free, and shows it "
                                                                                    "in the file manager or moves it to the Bin."});
        // Nothing follows the tab: only the presence of the element is checked, as it has no text
        // in the dump.
        QTest::newRow("reviewTrayChecking" + appearance) << "reviewTrayChecking" << dark << checking
                                                         << QStringList({"trayChecking\t"});
        QTest::newRow("reviewTrayResult" + appearance) << "reviewTrayResult" << dark << result
                                                       << QStringList({"trayCount\t4 items"});
    }
}

// The Review Tray in the window over the sample model, as a sample launch on the tray shows it, in
// each state the screen has.
void TrayGalleryTest::trayScreens() {
    QFETCH(QString, name);
    QFETCH(bool, dark);
    QFETCH(Setup, setUp);
    QFETCH(QStringList, expected);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const std::unique_ptr<AppModel> model = AppModel::makeSample(false, false);
    model->pasteboard = std::make_shared<MemoryPasteboard>();
    // Runs before the window exists, so the first layout already has the state to be drawn.
    setUp(*model);
    model->navigate(Destination::reviewTray());
    {
        // The block destroys the window first, then the shell it was given, and both before the
        // model is told to quit below.
        AppModelShell shell(*model, ScreenID::reviewTray);
        ApplicationWindow window(shell, [] {}, [] {});
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.refreshNow();
        window.show();
        WindowChrome::sizeWithin(&window, {}, std::nullopt);
        // The first pass can post more events, such as layout requests, which the second one
        // handles before the grab.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const auto* screen = window.findChild<ReviewTrayView*>();
        QVERIFY(screen);
        const QStringList lines = saveWithDump(window, name, dark);
        // On failure the message lists the entire dump, so the line that differs can be found
        // without opening the file.
        for (const QString& line : expected) QVERIFY2(lines.contains(line), qPrintable(line + " in\n" + lines.join('\n')));
        if (name == "reviewTray") {
            // Counts the table lines numbered with a single digit. Four of them agree with the "4
            // items" expected above; a tenth row would be the last this pattern could count.
            QCOMPARE(lines.filter(QRegularExpression("^trayTable/\\d\t")).size(), qsizetype(4));
            // The loop above proves only that the warning is there; this proves that it is there
            // once.
            QCOMPARE(lines.filter(QRegularExpression("^trayWarning\t")).size(), qsizetype(1));
        }
    }
    model->prepareToQuit();
}

void TrayGalleryTest::openWindows_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The question before the file manager opens a window for each of seven folders.
void TrayGalleryTest::openWindows() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const auto alert = makeOpeningFinderWindowsAlert(7, nullptr);
    alert->setAttribute(Qt::WA_DontShowOnScreen);
    // Set before show(), because Qt ignores a change of modality while a window is visible.
    alert->setWindowModality(Qt::NonModal);
    alert->show();
    QCoreApplication::processEvents();
    const QStringList lines = saveWithDump(*alert, "openWindows", dark);
    // qt_msgbox_label is the object name Qt gives to the text label of a QMessageBox.
    QVERIFY(lines.contains("qt_msgbox_label\tOpen 7 file manager windows?"));
    alert->hide();
}

// Needs the same light and dark rows, so it borrows them.
void TrayGalleryTest::cleanupResult_data() { openWindows_data(); }

// What "Did It Work?" found, on its own: less freed than estimated, with every reason given.
void TrayGalleryTest::cleanupResult() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    // On a file system without snapshots, and on one that keeps them.
    for (const bool snapshots : {false, true}) {
        CleanupResult result{22'400'000'000, 13'400'000'000, 9'100'000'000,
                             {CleanupGapReason::stillInTrash(4'300'000'000),
                              CleanupGapReason::of(CleanupGapReason::Kind::heldBySnapshots)}};
        // The figures and reasons are the same in both rounds, so differences between the two
        // pictures come from this flag alone.
        result.keepsSnapshots = snapshots;
        QWidget page;
        page.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(20, 20, 20, 20);
        auto* panel = new CleanupPanel(result, false);
        // Adding the panel to the layout makes the page its parent, and the page deletes it at the
        // end of the round.
        layout->addWidget(panel);
        // The height depends on how the text wraps. At 560 wide, the 20 pixel margins leave 520
        // for the panel, and the total includes the margins above and below.
        page.resize(560, layout->totalHeightForWidth(560));
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        QCoreApplication::processEvents();
        const QStringList lines = saveWithDump(page, snapshots ? "cleanupResult-snapshots" : "cleanupResult", dark);
        // An empty list means that the picture was not saved or that the dump had no lines.
        QVERIFY(!lines.isEmpty());
        QCOMPARE(panel->objectName(), QStringLiteral("cleanupResult"));
    }
}
