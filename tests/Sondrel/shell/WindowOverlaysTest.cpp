/*
 * Drives an ApplicationWindow over a PlainShellModel and checks that its alerts, info sheet,
 * exporting badge and command palette follow the model's state. The tests put a state into the
 * model, call refreshNow() to bring the overlays in line with it, and read them through
 * window.overlays(). They then click a button or press a key and check what the model holds
 * afterwards. Where an overlay may be destroyed only once the event loop runs, its going is
 * awaited with QTRY_VERIFY.
 */
#include "WindowOverlaysTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/commands/view/CommandPalette.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/fakes/PlainShellModel.h"
#include "Sondrel/shell/WindowOverlays.h"

using namespace Sondrel;
using Case = EmptyStateKind::Case;

namespace {

// Onboarding is marked complete and a scanner present, so a test needs to add just the one field
// its overlay depends on.
PlainShellModel::State plainState() {
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.content.onboardingCompleted = true;
    state.hasScanner = true;
    return state;
}

QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    for (const QAbstractButton* button : box.buttons()) texts << button->text();
    return texts;
}

// Needs a box that has informative text: Qt makes the label with this internal name when that text
// is set, and the result of the search is used without a check.
QString informativeText(const QMessageBox& box) {
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))->text();
}

} // namespace

void WindowOverlaysTest::problemAlertFollowsTheProblem() {
    // Carries markup and a line break: a label left to detect its format could turn the anchor
    // into a link instead of showing the characters as they are.
    const QString link = QStringLiteral("<a href=\"x\">/tmp/folder</a>\nsecond line");
    struct Row {
        const char* name;
        ActionProblem problem;
        QString title;
        QString message;
        QStringList buttons;
    };
    // The rescan path alone decides whether there is a second button. Without a message, as in the
    // third row, title and text both come from the content of the problem's EmptyStateKind.
    const std::vector<Row> rows{
        {"message and folder", {Case::itemChanged, link, "/tmp/a", {}}, "That didn't work", link, {"Rescan This Folder", "OK"}},
        {"message only", {Case::itemChanged, QString("It went away."), std::nullopt, {}}, "That didn't work", "It went away.", {"OK"}},
        {"no message", {Case::folderUnreadable, std::nullopt, std::nullopt, {}}, EmptyStateKind(Case::folderUnreadable).content().title,
         EmptyStateKind(Case::folderUnreadable).content().explanation, {"OK"}},
    };
    for (const Row& row : rows) {
        PlainShellModel::State state = plainState();
        state.actionProblem = row.problem;
        PlainShellModel model(state);
        ApplicationWindow window(model, [] {}, [] {});
        window.refreshNow();
        QMessageBox* box = window.overlays().problemAlert();
        QVERIFY2(box != nullptr, row.name);
        QCOMPARE(box->objectName(), QString("actionProblemAlert"));
        QCOMPARE(box->text(), row.title);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(informativeText(*box), row.message);
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))->textFormat(), Qt::PlainText);
        QStringList shown = buttonTexts(*box);
        QStringList expected = row.buttons;
        // Sorted on both sides, since the order of a message box's buttons depends on their roles
        // and the platform.
        shown.sort();
        expected.sort();
        QVERIFY2(shown == expected, row.name);
        // Escape has to land on the button that dismisses, so that the keyboard way out can't
        // start a rescan.
        QCOMPARE(box->buttonRole(box->escapeButton()), QMessageBox::RejectRole);
        // Both ways out must clear the problem in the model; the rescan also records its folder,
        // "/tmp/a" in the first row.
        if (row.problem.rescanPath) {
            box->findChild<QPushButton*>("rescanThisFolder")->click();
            QCOMPARE(model.calls().foldersRescanned, std::vector<std::string>{"/tmp/a"});
        } else {
            box->escapeButton()->click();
        }
        QVERIFY2(!model.state().actionProblem, row.name);
        QTRY_VERIFY(window.overlays().problemAlert() == nullptr);
    }

    // Cleared elsewhere: the alert closes; a new problem takes its place and is not cleared by it.
    PlainShellModel::State state = plainState();
    state.actionProblem = ActionProblem{Case::itemChanged, QString("one"), std::nullopt, {}};
    PlainShellModel model(state);
    ApplicationWindow window(model, [] {}, [] {});
    window.refreshNow();
    // A QPointer turns null when its box is destroyed, which tells the end of the first alert
    // apart from the arrival of the second.
    QPointer<QMessageBox> first = window.overlays().problemAlert();
    model.update([](PlainShellModel::State& current) {
        current.actionProblem = ActionProblem{Case::itemChanged, QString("two"), std::nullopt, {}};
    });
    window.refreshNow();
    QTRY_VERIFY(first.isNull());
    QCOMPARE(informativeText(*window.overlays().problemAlert()), QString("two"));
    // Closing the first alert for a newer problem must not count as the user dismissing it, or
    // "two" would be cleared before anyone had read it.
    QVERIFY(model.state().actionProblem.has_value());
    model.update([](PlainShellModel::State& current) { current.actionProblem.reset(); });
    window.refreshNow();
    QTRY_VERIFY(window.overlays().problemAlert() == nullptr);
}

// Runs once for each answer. Scan records the share in networkScans, Cancel leaves that list
// empty, and both must clear awaitingNetwork.
void WindowOverlaysTest::networkAlertAsksOnce() {
    const Tarnwick::ScanRoot share = Tarnwick::ScanRoot::volume("/mnt/share", "share");
    for (const bool scan : {true, false}) {
        PlainShellModel::State state = plainState();
        state.awaitingNetwork = share;
        PlainShellModel model(state);
        ApplicationWindow window(model, [] {}, [] {});
        window.refreshNow();
        QMessageBox* box = window.overlays().networkAlert();
        QVERIFY(box != nullptr);
        QCOMPARE(box->objectName(), QString("networkVolumeAlert"));
        QCOMPARE(box->text(), QString("Scan this network volume?"));
        QCOMPARE(informativeText(*box), QString("It will be slower than a local drive, and reads over the network."));
        QStringList shown = buttonTexts(*box);
        shown.sort();
        QCOMPARE(shown, QStringList({"Cancel", "Scan"}));
        for (QAbstractButton* button : box->buttons())
            if (button->text() == (scan ? "Scan" : "Cancel")) button->click();
        // A refresh straight after the answer must not bring the question back, so the checks
        // below come after it.
        window.refreshNow();
        QVERIFY(!model.state().awaitingNetwork);
        QCOMPARE(model.calls().networkScans, scan ? std::vector{share} : std::vector<Tarnwick::ScanRoot>{});
        QTRY_VERIFY(window.overlays().networkAlert() == nullptr);
    }
}

// Escape and Done are both judged by the model: infoPanel has to be empty, as a dialog that merely
// hid itself would leave the state behind.
void WindowOverlaysTest::infoSheetClosesWithEscapeAndDone() {
    for (const bool escape : {true, false}) {
        PlainShellModel::State state = plainState();
        state.infoPanel = InfoPanelModel::sample();
        PlainShellModel model(state);
        ApplicationWindow window(model, [] {}, [] {});
        window.refreshNow();
        QDialog* sheet = window.overlays().infoSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        if (escape) QTest::keyClick(sheet, Qt::Key_Escape);
        else sheet->findChild<QPushButton*>("infoDone")->click();
        QVERIFY(!model.state().infoPanel);
        QTRY_VERIFY(window.overlays().infoSheet() == nullptr);
    }
}

void WindowOverlaysTest::badgeAndPaletteFollowTheirFlags() {
    PlainShellModel::State state = plainState();
    PlainShellModel model(state);
    ApplicationWindow window(model, [] {}, [] {});
    // Lets show() lay the window out and mark its widgets visible without putting it on a screen.
    // In a window not shown at all, isVisible() would be false for the badge whatever its flag.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(1200, 760);
    window.show();
    window.refreshNow();
    QWidget* badge = window.overlays().badge();
    QCOMPARE(badge->objectName(), QString("exporting"));
    QVERIFY(!badge->isVisible());
    model.update([](PlainShellModel::State& current) { current.exporting = true; });
    window.refreshNow();
    QVERIFY(badge->isVisible());
    const QWidget* host = badge->parentWidget();
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge: at
    // x 10 and 20 wide, right() is 29 and the edge 30.
    QCOMPARE(badge->geometry().right() + 1, host->width() - WindowOverlays::badgeMargin);
    QCOMPARE(badge->geometry().bottom() + 1, host->height() - WindowOverlays::badgeMargin);
    window.resize(1300, 800);
    // Delivers events still queued after the resize, so that the badge is measured at its new
    // place.
    QCoreApplication::processEvents();
    QCOMPARE(badge->geometry().right() + 1, host->width() - WindowOverlays::badgeMargin);
    model.update([](PlainShellModel::State& current) { current.exporting = false; });
    window.refreshNow();
    QVERIFY(!badge->isVisible());

    // The palette runs over the plain model's sample application model; it is built at each opening.
    QVERIFY(window.overlays().palette() == nullptr);
    model.update([](PlainShellModel::State& current) { current.paletteOpen = true; });
    window.refreshNow();
    QPointer<CommandPalette> palette = window.overlays().palette();
    QVERIFY(palette != nullptr);
    QVERIFY(palette->isVisible());
    QCOMPARE(palette->geometry(), host->rect());
    // One pixel of slack for integer halving: a card filling a host 1300 wide has its centre at
    // 649, while half the width is 650.
    QVERIFY(qAbs(palette->card()->geometry().center().x() - host->width() / 2) <= 1);
    QTest::keyClick(palette->field(), Qt::Key_Escape);
    QVERIFY(!model.isPaletteOpen());
    QVERIFY(!model.state().paletteOpen);
    window.refreshNow();
    // The overlays let go of the palette at the refresh, but the widget itself may be deleted
    // later, hence the separate wait on the QPointer.
    QVERIFY(window.overlays().palette() == nullptr);
    QTRY_VERIFY(palette.isNull());

    // Opened again: a new palette, with an empty query.
    model.update([](PlainShellModel::State& current) { current.paletteOpen = true; });
    window.refreshNow();
    QVERIFY(window.overlays().palette() != nullptr);
    QCOMPARE(window.overlays().palette()->field()->text(), QString());
}
