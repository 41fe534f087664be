/*
 * Checks the help texts, the keyboard list, the help window and the small help button with its
 * popover. The content tests call `HelpContent` with a platform's wording, the built-in commands
 * for a shortcut table and a key style, and compare the strings that come back; the view tests
 * read such rows out of `HelpView`'s grid. The window and button tests show real widgets and send
 * them keys and clicks, most of which need an active or exposed window first. The application's
 * display name is shared state, set once before the first test.
 */
#include "Sondrel/onboarding/HelpTest.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/shell/kit/HelpButton.h"
#include "Sondrel/onboarding/view/HelpContent.h"
#include "Sondrel/onboarding/HelpMenuItem.h"
#include "Sondrel/onboarding/view/HelpView.h"
#include "Sondrel/onboarding/view/HelpWindow.h"

using namespace Sondrel;
using Rows = std::vector<HelpContent::Shortcut>;

namespace {

AppCommand command(std::string id, QString title, std::optional<QKeyCombination> shortcut) {
    AppCommand made;
    made.id = std::move(id);
    made.title = std::move(title);
    made.shortcut = shortcut;
    return made;
}

// The closure holds its own copy of the commands, so the source stays usable after the argument is
// gone. Native style writes Ctrl+B where symbols give ⌘B.
HelpView::Source sourceOf(std::vector<AppCommand> commands) {
    return {PlatformWording::linux(), [commands] { return commands; }, KeyStyle::native};
}

// The texts of the grid's rows: keys, then title.
QStringList gridTexts(const QGridLayout& grid) {
    // Goes along each row, column 0 before column 1, and passes over empty cells, so an empty grid
    // gives an empty list. Both columns must hold labels and nothing else.
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            if (QLayoutItem* item = grid.itemAtPosition(row, column))
                texts << qobject_cast<QLabel*>(item->widget())->text();
    return texts;
}

} // namespace

// Runs once before the tests. The topics, the menu item and the window title are expected to spell
// this name, so it has to be set before they are built.
void HelpTest::initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin")); }

void HelpTest::theTopicsReadAsWritten() {
    // The whole text is pinned, so a change of wording must be made here as well. Keys inside the
    // sentences are symbols because the call below passes the reference table with
    // `KeyStyle::symbols`.
    const std::vector<HelpContent::Topic> expected{
        {"What it does",
         {"Velorin shows where your disk space goes. It only looks: it never changes or deletes anything. To remove "
          "something, use Show in Finder and do it there, or allow Move to Bin in Settings \u203a General, then "
          "right-click it and choose Move to Bin (\u2318\u232b), here or in the Review Tray. Every move is confirmed "
          "first.",
          "Nothing about your files leaves your Mac. Velorin connects only to check for updates, if you turn that on."}},
        {"Scanning",
         {"Scan the whole startup disk, another drive, or a folder: choose File \u203a Scan Folder\u2026 (\u21e7\u2318O), "
          "or drop it on the window or the Dock icon. You can pause or cancel; a cancelled scan keeps what it found "
          "and says it's incomplete.",
          "Full Disk Access lets the scan read protected folders such as Mail and Safari. Without it those folders "
          "are listed as unreadable, and their space isn't counted.",
          "Rescan reads everything again. In Explore, below the top folder, Rescan Folder reads only the folder on "
          "screen."}},
        {"Cloud files",
         {"Files kept only in iCloud Drive, OneDrive or other cloud drives are never downloaded. They count at their "
          "full size but take almost no space on this Mac, and are marked cloud-only."}},
        {"Categories",
         {"Each item counts once, in one category: Developer, Apps, then its file type (Video & audio, Photos & "
          "images, Documents, Installers & archives), then System.",
          "Other: Files that aren't media, documents, archives, apps, developer or system files: mostly app data, "
          "databases, caches, logs and backups, and any file without an extension."}},
        {"Insights",
         {"Developer clutter: build outputs and package caches that tools can rebuild. Ones in synced folders or "
          "tools' own folders are listed apart, to review first.",
          "Duplicates: files with identical contents, compared byte for byte. The copy suggested to keep comes first. "
          "Cloud-only files are never read, so matching names and sizes are listed apart, unverified.",
          "Big & forgotten, Old installers and Empty folders use the limits in Settings \u203a Insights."}},
    };
    const auto topics = HelpContent::topics(PlatformWording::macOS(),
                                            CommandRegistry::builtInCommands(ShortcutTable::reference()), KeyStyle::symbols);
    // The counts are compared first: a failed QCOMPARE leaves the test, so the loop can't index
    // past the end of `expected`.
    QCOMPARE(topics.size(), expected.size());
    for (std::size_t index = 0; index < topics.size(); ++index) {
        QCOMPARE(topics[index].title, expected[index].title);
        QCOMPARE(topics[index].lines, expected[index].lines);
    }
}

void HelpTest::theDesktopsTopicsNameItsOwnThings() {
    const auto topics = HelpContent::topics(PlatformWording::linux(),
                                            CommandRegistry::builtInCommands(ShortcutTable::linux()), KeyStyle::native);
    QCOMPARE(topics.size(), std::size_t(5));
    // The lines are joined with a line feed after each, so a phrase can't match across the end of
    // one line and the start of the next. Titles are left out of the search.
    QString all;
    for (const auto& topic : topics)
        for (const QString& line : topic.lines) all += line + "\n";
    // Case-sensitive substrings, so "Mac" also catches a longer word that starts with it. The
    // symbols ⌘ and ⇧ would turn up if a shortcut were still written in symbol style.
    for (const char* foreign : {"Finder", "Mac", "Dock", "iCloud", "Full Disk Access", "\u2318", "\u21e7"})
        QVERIFY2(!all.contains(QString::fromUtf8(foreign)), foreign);
    // These phrases span places where wording or a key is filled in: "on the window. You can"
    // shows that the sentence closes properly without the Dock.
    for (const char* own : {"use Show in File Manager and do it there", "choose Move to Bin (Del)",
                            "Scan Folder\u2026 (Ctrl+Shift+O), or drop it on the window. You can",
                            "leaves this computer. Velorin connects", "Folders your account can't read",
                            "Files kept only in cloud drives", "no space on this computer"})
        QVERIFY2(all.contains(QString::fromUtf8(own)), own);
}

void HelpTest::keysTextWritesTheSymbols_data() {
    // `ControlModifier` stands for Command ⌘ and `MetaModifier` for Control ⌃, as Qt maps them on
    // macOS; the expected texts follow from that.
    QTest::addColumn<QKeyCombination>("shortcut");
    QTest::addColumn<QString>("text");
    QTest::newRow("shift command o") << QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_O) << "\u21e7\u2318O";
    QTest::newRow("option command r") << QKeyCombination(Qt::AltModifier | Qt::ControlModifier, Qt::Key_R) << "\u2325\u2318R";
    // The symbols come in the fixed order ⌃⌥⇧⌘, then the key, whatever order the modifiers are
    // combined in: Shift is named first here but stands third.
    QTest::newRow("all four and space")
        << QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, Qt::Key_Space)
        << "\u2303\u2325\u21e7\u2318Space";
    QTest::newRow("command delete") << QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace) << "\u2318\u232b";
    QTest::newRow("escape") << QKeyCombination(Qt::Key_Escape) << "\u238b";
    QTest::newRow("return") << QKeyCombination(Qt::ControlModifier, Qt::Key_Return) << "\u2318\u21a9";
    QTest::newRow("arrows") << QKeyCombination(Qt::ControlModifier, Qt::Key_Down) << "\u2318\u2193";
    QTest::newRow("left") << QKeyCombination(Qt::AltModifier, Qt::Key_Left) << "\u2325\u2190";
    QTest::newRow("bracket") << QKeyCombination(Qt::ControlModifier, Qt::Key_BracketLeft) << "\u2318[";
    QTest::newRow("digit") << QKeyCombination(Qt::ControlModifier, Qt::Key_1) << "\u23181";
}

void HelpTest::keysTextWritesTheSymbols() {
    QFETCH(QKeyCombination, shortcut);
    QFETCH(QString, text);
    QCOMPARE(HelpContent::keysText(shortcut), text);
}

void HelpTest::theKeyboardListFollowsTheReferenceTable() {
    const Rows expected{
        {"Open", "\u2318O"},
        {"Show in File Manager", "\u2318R"},
        {"Quick Look", "Space"},
        {"Info", "\u2318I"},
        {"Rescan This Folder", "\u2325\u2318R"},
        {"Move to Bin\u2026", "\u2318\u232b"},
        {"Scan Folder\u2026", "\u21e7\u2318O"},
        {"Copy Path", "\u2325\u2318C"},
        {"Copy Path for Terminal", "\u2303\u2325\u2318C"},
        {"Find", "\u2318F"},
        {"Map", "\u23181"},
        {"Split", "\u23182"},
        {"List", "\u23183"},
        {"Command Bar", "\u2318K"},
        {"Back", "\u2318["},
        {"Forward", "\u2318]"},
        {"Zoom into Folder", "\u2318\u2193"},
        {"Enclosing Folder", "\u2318\u2191"},
    };
    const Rows rows = HelpContent::shortcuts(CommandRegistry::builtInCommands(ShortcutTable::reference()), KeyStyle::symbols);
    QCOMPARE(rows.size(), expected.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        QCOMPARE(rows[index].title, expected[index].title);
        QCOMPARE(rows[index].keys, expected[index].keys);
    }
}

void HelpTest::theKeyboardListShowsTheDesktopsKeys() {
    const Rows reference = HelpContent::shortcuts(CommandRegistry::builtInCommands(ShortcutTable::reference()));
    const Rows rows = HelpContent::shortcuts(CommandRegistry::builtInCommands(ShortcutTable::linux()));
    QCOMPARE(rows.size(), std::size_t(18));
    for (std::size_t index = 0; index < rows.size(); ++index) QCOMPARE(rows[index].title, reference[index].title);
    // Move to Bin and Back have other keys than in the reference table (Del for ⌘⌫, Alt+Left for
    // ⌘[); the other three keep their combination and differ at most in how it is written. Rows
    // with titles not in the map are passed over.
    const std::map<QString, QString> keys{{"Scan Folder\u2026", "Ctrl+Shift+O"}, {"Move to Bin\u2026", "Del"},
                                          {"Back", "Alt+Left"}, {"Quick Look", "Space"}, {"Zoom into Folder", "Ctrl+Down"}};
    for (const auto& row : rows)
        if (const auto found = keys.find(row.title); found != keys.end()) QCOMPARE(row.keys, found->second);

    // The window shows them so.
    HelpView view;
    QCOMPARE(view.keyboardGrid()->rowCount(), 18);
    QCOMPARE(gridTexts(*view.keyboardGrid()).mid(0, 4), QStringList({"Ctrl+O", "Open", "Ctrl+R", "Show in File Manager"}));
}

void HelpTest::onlyCommandsWithAShortcutAreListedInOrder() {
    // Neither ids nor titles are in alphabetical order, so a sorted list would fail: the result
    // must keep the order given. The command without a shortcut sits between the other two and
    // drops out.
    const std::vector<AppCommand> commands{
        command("b", "Second & last", QKeyCombination(Qt::ControlModifier, Qt::Key_B)),
        command("none", "No keys", std::nullopt),
        command("a", "First", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A)),
    };
    QCOMPARE(HelpContent::shortcuts(commands, KeyStyle::symbols), (Rows{{"Second & last", "\u2318B"}, {"First", "\u21e7\u2318A"}}));
    HelpView view(sourceOf(commands));
    QCOMPARE(gridTexts(*view.keyboardGrid()), QStringList({"Ctrl+B", "Second & last", "Ctrl+Shift+A", "First"}));
}

void HelpTest::withoutShortcutsTheHeadingStandsOverAnEmptyGrid() {
    HelpView view(sourceOf({command("none", "No keys", std::nullopt)}));
    auto* keyboard = view.findChild<QWidget*>(QStringLiteral("keyboard"));
    QVERIFY(keyboard != nullptr);
    QVERIFY(keyboard->findChild<QLabel*>(QStringLiteral("Keyboard")) != nullptr);
    QCOMPARE(view.keyboardGrid()->count(), 0);
    // The topics stand above it all the same.
    QVERIFY(view.findChild<QLabel*>(QStringLiteral("What it does")) != nullptr);
    QVERIFY(view.findChild<QLabel*>(QStringLiteral("Insights")) != nullptr);
}

void HelpTest::theMenuItemAndItsKeyLeaveOneWindow() {
    QWidget host;
    // Turns null by itself when the window is destroyed; the test uses that to tell that the first
    // window is gone.
    QPointer<HelpWindow> held;
    int asked = 0;
    QAction* item = makeHelpMenuItem(&host, [&] {
        ++asked;
        HelpWindow::showOne(held, &host);
    });
    QCOMPARE(item->text(), QStringLiteral("Velorin Help"));
    QVERIFY(item->shortcuts().contains(QKeySequence(Qt::Key_F1)));
    // An action's shortcut works through a widget that has the action, and while that widget's
    // window is active. Hence the action is added, and the window activated and waited for, before
    // F1 is sent.
    host.addAction(item);
    host.show();
    QApplication::setActiveWindow(&host);
    QVERIFY(QTest::qWaitForWindowActive(&host));

    QTest::keyClick(&host, Qt::Key_F1);
    QCOMPARE(asked, 1);
    QVERIFY(held != nullptr);
    HelpWindow* first = held;
    item->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(held.data(), first);
    QCOMPARE(host.findChildren<HelpWindow*>().size(), 1);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QStringLiteral("Velorin Help"));
    QCOMPARE(first->size(), QSize(560, 640));
    auto* area = first->findChild<QScrollArea*>(QStringLiteral("helpWindow"));
    QVERIFY(area != nullptr);
    QCOMPARE(area->minimumSize(), QSize(460, 400));

    // Closed, it goes; asked again, a new one comes.
    first->close();
    // Closing leaves the deletion as a posted event, and no event loop runs here to carry it out.
    // Sending the deferred deletes by hand lets the pointer turn null before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(held == nullptr);
    item->trigger();
    QVERIFY(held != nullptr);
    QCOMPARE(host.findChildren<HelpWindow*>().size(), 1);
}

void HelpTest::theHelpButtonTogglesItsPopover() {
    QWidget host;
    host.resize(200, 100);
    auto* button = new HelpButton(QStringLiteral("Files with the same content."), &host);
    button->move(20, 20);
    host.show();
    QApplication::setActiveWindow(&host);
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(button->accessibleName(), QStringLiteral("More information"));
    QVERIFY(button->toolTip().isEmpty());
    QVERIFY(!button->isShown());

    button->click();
    QVERIFY(button->isShown());
    QCOMPARE(button->popup()->width(), HelpButton::popupWidth);
    QVERIFY(button->popup()->geometry().top() >= button->mapToGlobal(QPoint(0, button->height())).y());
    button->click();
    QVERIFY(!button->isShown());

    // With the mouse: the press on the button closes the open popover, and its click does not bring
    // the popover back.
    const QPoint centre = button->mapTo(&host, button->rect().center());
    // The point is in the window's coordinates because the mouse events go to the window handle.
    // They then take Qt's path for real input and don't go straight to the button.
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, centre);
    QTRY_VERIFY(button->isShown());
    // A hand lets go of the button only after the events of its press have been handled.
    QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, centre);
    QTest::qWait(20);
    QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, centre);
    QTest::qWait(20);
    // Checked once after a wait and not with QTRY_VERIFY: a retry would pass at the short closed
    // moment between press and release, and miss a popover that opens again.
    QVERIFY(!button->isShown());

    // A click elsewhere closes it too.
    button->click();
    QVERIFY(button->isShown());
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(190, 5));
    QTRY_VERIFY(!button->isShown());
}

void HelpTest::aLongHelpTextWrapsInsideThePopover() {
    QString text;
    for (int word = 0; word < 120; ++word) text += QStringLiteral("wrapping ");
    text += QStringLiteral("end.");
    QWidget host;
    auto* button = new HelpButton(text, &host);
    host.show();
    button->click();
    QFrame* popup = button->popup();
    QVERIFY(popup != nullptr);
    QCOMPARE(popup->width(), 300);
    auto* label = popup->findChild<QLabel*>();
    QCOMPARE(label->text(), text);
    QVERIFY(label->wordWrap());
    // The popover is 300 wide, so with 14 on both sides the label has at most 272. The lower bound
    // of 200 rules out text squeezed into a narrow column.
    QVERIFY(label->width() <= 300 - 2 * 14);
    QVERIFY(label->width() > 200);
    // The label must be as tall as its text needs at the width it got, or the last lines would be
    // cut off. More than five line heights shows that the text did wrap.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(label->height() > 5 * label->fontMetrics().height());
    QVERIFY(popup->rect().contains(label->geometry()));
}

void HelpTest::thePopoverIsPlacedInsideTheArea_data() {
    QTest::addColumn<QRect>("button");
    // Where the pop-up's top-left corner should be. In the first row x is the button's centre less
    // half the pop-up, 490 + 10 - 150 = 350, and y is the button's top plus its height and a gap
    // of 4: 300 + 20 + 4 = 324.
    QTest::addColumn<QPoint>("expected");
    // A 300 × 100 pop-up on a 1000 × 700 area that starts at (0, 30), below a 20 × 20 button.
    QTest::newRow("room everywhere: centred 4 below") << QRect(490, 300, 20, 20) << QPoint(350, 324);
    // Centring gives 2 + 10 - 150 = -138, which is held at the area's left edge, 0.
    QTest::newRow("at the left edge") << QRect(2, 300, 20, 20) << QPoint(0, 324);
    // Centring gives 835, and 835 + 300 would pass 1000, so x is held at 1000 - 300 = 700.
    QTest::newRow("at the right edge") << QRect(975, 300, 20, 20) << QPoint(700, 324);
    // Below, the pop-up would reach 650 + 24 + 100 = 774, past the area's end at 30 + 700 = 730.
    // It goes above: 650 - 4 - 100 = 546.
    QTest::newRow("near the bottom: above the button") << QRect(490, 650, 20, 20) << QPoint(350, 546);
    QTest::newRow("left and bottom together") << QRect(0, 700, 20, 20) << QPoint(0, 596);
    QTest::newRow("partly off the left of the area") << QRect(-15, 300, 20, 20) << QPoint(0, 324);
}

void HelpTest::thePopoverIsPlacedInsideTheArea() {
    QFETCH(QRect, button);
    QFETCH(QPoint, expected);
    const QRect available(0, 30, 1000, 700);
    const QPoint at = HelpButton::popupPosition(button, QSize(300, 100), available);
    QCOMPARE(at, expected);
    QVERIFY(available.contains(QRect(at, QSize(300, 100))));
    // A pop-up larger than the area keeps its top-left corner inside it; no area, no change.
    QCOMPARE(HelpButton::popupPosition(QRect(10, 40, 20, 20), QSize(1200, 900), available), QPoint(0, 30));
    // An empty area holds nothing back: x stays at 10 + 10 - 150 = -130, outside the screen's
    // usual range, and y at 40 + 20 + 4 = 64.
    QCOMPARE(HelpButton::popupPosition(QRect(10, 40, 20, 20), QSize(300, 100), QRect()), QPoint(-130, 64));
}

void HelpTest::thePopoverStaysOnTheScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A window at the screen's left edge with the button near its own left edge, as the Duplicates
    // title stands; then one at the screen's bottom right.
    for (const bool bottomRight : {false, true}) {
        QWidget host;
        // Without a frame the window's position is that of its content, so the button stands
        // exactly where the sums below put it.
        host.setWindowFlag(Qt::FramelessWindowHint);
        host.resize(200, 60);
        auto* button = new HelpButton(QStringLiteral("Files with the same content."), &host);
        button->move(bottomRight ? 170 : 4, 30);
        // `bottomRight()` is the last pixel inside the rectangle, so taking off 199 and 59 sets a
        // 200 × 60 window flush with that corner. The other window touches the left edge, 200
        // below the top.
        host.move(bottomRight ? screen.bottomRight() - QPoint(199, 59) : screen.topLeft() + QPoint(0, 200));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        button->click();
        QVERIFY(button->isShown());
        const QRect popup = button->popup()->frameGeometry();
        QVERIFY2(screen.contains(popup), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(popup.x())
                                                        .arg(popup.y())
                                                        .arg(popup.width())
                                                        .arg(popup.height())));
        QCOMPARE(button->popup()->width(), HelpButton::popupWidth);
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY(!popup.intersects(onScreen));
    }
}
