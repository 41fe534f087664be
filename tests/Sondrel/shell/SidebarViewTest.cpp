#include "Sondrel/shell/SidebarViewTest.h"

#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest>

#include "Sondrel/shell/SidebarView.h"

using namespace Sondrel;

namespace {

SidebarItem row(const QString& title, Destination destination) {
    return {.title = title, .symbol = QStringLiteral("folder"), .destination = std::move(destination), .detail = std::nullopt, .meter = std::nullopt};
}

const Destination drive = Destination::drive("usb-1");

// Overview, Explore, Review Tray; Largest files; a drive, whose pick can start a scan.
std::vector<SidebarSection> sections(bool scanning = false) {
    SidebarSection top{std::nullopt, {row("Overview", Destination::overview()), row("Explore", Destination::explore()),
                                      row("Review Tray", Destination::reviewTray())}};
    if (scanning) top.items.insert(top.items.begin(), row("Scanning…", Destination::scanning()));
    return {top,
            {QStringLiteral("Insights"), {row("Largest files", Destination::insight(InsightKind::largestFiles))}},
            {QStringLiteral("Drives"), {row("Stick", drive)}}};
}

// A window with a button before the sidebar, so that Tab has somewhere to come from.
struct Window {
    QWidget window;
    QPushButton* field = new QPushButton(QStringLiteral("Before"));
    std::vector<Destination> picks;
    SidebarView* sidebar = new SidebarView([this](const Destination& destination) { picks.push_back(destination); });

    Window() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(sidebar);
        sidebar->show(sections(), Destination::explore());
        window.resize(260, 500);
        window.show();
        window.activateWindow();
    }
    // The titles of the rows in the ring: one while the sidebar has the focus, none otherwise.
    QStringList ringed() const {
        QStringList titles;
        for (const SidebarRow* row : sidebar->rows())
            if (row->hasFocusRing()) titles << row->item().title;
        return titles;
    }
    void key(Qt::Key key) { QTest::keyClick(sidebar, key); }
};

} // namespace

void SidebarViewTest::tabReachesTheSidebarAndTheRingStartsOnTheSelectedRow() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.field->setFocus();
    QVERIFY(w.ringed().isEmpty());
    QTest::keyClick(w.field, Qt::Key_Tab);
    QVERIFY(w.sidebar->hasFocus());
    QCOMPARE(w.ringed(), QStringList{"Explore"});
    QTest::keyClick(w.sidebar, Qt::Key_Backtab);
    QVERIFY(w.field->hasFocus());
    QVERIFY(w.ringed().isEmpty());
    QVERIFY(w.picks.empty());
}

void SidebarViewTest::arrowsMoveTheRingWithoutPicking() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.sidebar->setFocus(Qt::TabFocusReason);
    const std::vector<std::pair<Qt::Key, QString>> moves{
        {Qt::Key_Down, "Review Tray"}, {Qt::Key_Down, "Largest files"}, {Qt::Key_Down, "Stick"},
        {Qt::Key_Down, "Stick"},       {Qt::Key_Up, "Largest files"},   {Qt::Key_Up, "Review Tray"},
        {Qt::Key_Up, "Explore"},       {Qt::Key_Up, "Overview"},        {Qt::Key_Up, "Overview"},
    };
    for (const auto& [key, title] : moves) {
        w.key(key);
        QCOMPARE(w.ringed(), QStringList{title});
    }
    // Passing over the drive's row started nothing, and the selection stays where it was.
    QVERIFY(w.picks.empty());
    for (const SidebarRow* row : w.sidebar->rows()) QCOMPARE(row->isSelected(), row->item().title == "Explore");
}

void SidebarViewTest::returnAndSpacePickTheRingsRow() {
    Window w;
    // A page's Return (the start screen's) stays the page's only while the sidebar has no focus.
    int pageReturns = 0;
    auto* pageReturn = new QShortcut(QKeySequence(Qt::Key_Return), &w.window);
    QObject::connect(pageReturn, &QShortcut::activated, [&pageReturns] { ++pageReturns; });
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.sidebar->setFocus(Qt::TabFocusReason);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Return);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Space);
    w.key(Qt::Key_Enter);
    QCOMPARE(w.picks, (std::vector<Destination>{Destination::reviewTray(), drive, drive}));
    QCOMPARE(pageReturns, 0);
    w.field->setFocus();
    QTest::keyClick(w.field, Qt::Key_Return);
    QCOMPARE(pageReturns, 1);
}

void SidebarViewTest::theRingKeepsItsRowWhenTheRowsAreMadeAgain() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.sidebar->setFocus(Qt::TabFocusReason);
    w.key(Qt::Key_Down);
    QCOMPARE(w.ringed(), QStringList{"Review Tray"});
    // A scan starts: a row comes in above; the ring stays on its row.
    w.sidebar->show(sections(true), Destination::explore());
    QCOMPARE(w.ringed(), QStringList{"Review Tray"});
    w.key(Qt::Key_Up);
    QCOMPARE(w.ringed(), QStringList{"Explore"});
}
