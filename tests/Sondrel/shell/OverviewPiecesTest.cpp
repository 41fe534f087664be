/*
 * Checks the small widgets of the storage overview: the widths, names and help of the storage bar,
 * and the colours and size of tag pills. Width and text rules are tested through static functions,
 * without showing a widget. The keyboard test needs a real, active window, since it follows focus
 * from a plain button through the bar's help buttons.
 */
#include "Sondrel/shell/OverviewPiecesTest.h"

#include <limits>
#include <set>

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/shell/kit/HelpButton.h"
#include "Sondrel/shell/kit/StorageBar.h"
#include "Sondrel/shell/kit/TagPill.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;
using Tarnwick::ItemCategory;

// Qt Test keeps column values by meta-type, so both vector types are declared before the data
// function uses them.
Q_DECLARE_METATYPE(std::vector<uint64_t>)
Q_DECLARE_METATYPE(std::vector<double>)

void OverviewPiecesTest::blockWidths_data() {
    QTest::addColumn<std::vector<uint64_t>>("bytes");
    QTest::addColumn<double>("width");
    QTest::addColumn<std::vector<double>>("widths");
    using Bytes = std::vector<uint64_t>;
    using Widths = std::vector<double>;
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    QTest::newRow("no segments") << Bytes{} << 300.0 << Widths{};
    // Gaps take 2 each: three blocks on 304 leave 300. With no bytes to share by, the blocks get
    // equal widths.
    QTest::newRow("all zero") << Bytes{0, 0, 0} << 304.0 << Widths{100, 100, 100};
    // One gap leaves 300. The small block's share is about 0.0003, so it is raised to the minimum
    // of 3, and the largest block gives up that width to end at 297.
    QTest::newRow("1 GB and 1 KB on 302") << Bytes{1'000'000'000, 1'000} << 302.0 << Widths{297, 3};
    // The first two would get 150 each. The empty one is raised to 3, and only the first of the
    // equal pair shrinks, to 147.
    QTest::newRow("equal largest: the first absorbs") << Bytes{100, 100, 0} << 304.0 << Widths{147, 150, 3};
    QTest::newRow("a zero among others") << Bytes{300, 0, 100} << 404.0 << Widths{297, 3, 100};
    QTest::newRow("no block raised fills exactly") << Bytes{1, 3} << 402.0 << Widths{100, 300};
    // Two gaps use up all 4, leaving nothing to share. The small blocks still get 3 each, and the
    // largest stops at 0 instead of going negative.
    QTest::newRow("narrower than the gaps") << Bytes{5, 1, 1} << 4.0 << Widths{0, 3, 3};
    // Added as 64-bit integers these two would wrap round to max - 1, and each block would seem to
    // need almost the full 200.
    QTest::newRow("the largest counts") << Bytes{max, max} << 202.0 << Widths{100, 100};
}

void OverviewPiecesTest::blockWidths() {
    QFETCH(std::vector<uint64_t>, bytes);
    QFETCH(double, width);
    QFETCH(std::vector<double>, widths);
    const std::vector<double> actual = StorageBar::blockWidths(bytes, width);
    // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of
    // `actual`.
    QCOMPARE(actual.size(), widths.size());
    for (std::size_t index = 0; index < widths.size(); ++index)
        QVERIFY2(std::abs(actual[index] - widths[index]) < 1e-9, qPrintable(QString::number(actual[index])));
}

void OverviewPiecesTest::barNamesAndHelp() {
    const StorageBar::Format format = [](uint64_t bytes) { return QString::number(bytes) + QStringLiteral(" B"); };
    // A segment without a category holds the space no category accounts for, and is named
    // "Unattributed".
    const std::vector<StorageSegment> segments{{ItemCategory::developer, 12}, {std::nullopt, 3}};
    QCOMPARE(StorageBar::accessibleValue(segments, format), QStringLiteral("Developer 12 B, Unattributed 3 B"));
    QCOMPARE(StorageBar::accessibleValue({}, format), QString());
    QCOMPARE(StorageBar::blockName(ItemCategory::installersArchives), QStringLiteral("Installers & archives"));

    const PlatformWording::KeptSpace& kept = PlatformWording::linux().withoutSnapshots;
    std::set<int> withHelp;
    // Walks the category values 0 to 7 by number, so a category added beyond 7 needs this bound
    // raised. hasHelp must agree with whether there is a text, or a button would open empty.
    for (int raw = 0; raw <= 7; ++raw) {
        const auto category = static_cast<ItemCategory>(raw);
        QCOMPARE(StorageBar::hasHelp(category), !StorageBar::helpText(category, kept).isEmpty());
        if (StorageBar::hasHelp(category)) withHelp.insert(raw);
    }
    QCOMPARE(withHelp, (std::set<int>{int(ItemCategory::developer), int(ItemCategory::other)}));
    QVERIFY(StorageBar::hasHelp(std::nullopt));
    QVERIFY(StorageBar::helpText(std::nullopt, kept).startsWith(QStringLiteral("Used space the scan could not assign")));

    StorageBar bar;
    bar.setSegments(segments);
    // The format is set after the segments here, so the description must follow a later change of
    // format.
    bar.setFormat(format);
    QCOMPARE(bar.accessibleName(), QStringLiteral("Storage"));
    QCOMPARE(bar.accessibleDescription(), QStringLiteral("Developer 12 B, Unattributed 3 B"));
    // The help is behind buttons, not a tooltip over the legend.
    QVERIFY(bar.toolTip().isEmpty());
}

void OverviewPiecesTest::legendHelpButtonsTakeTheTabInLegendOrder() {
    const StorageBar::Format format = [](uint64_t bytes) { return QString::number(bytes) + QStringLiteral(" B"); };
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* bar = new StorageBar(&window);
    bar->setFormat(format);
    // Five legend entries but three help buttons: apps and system have no help text.
    bar->setSegments({{ItemCategory::developer, 12},
                      {ItemCategory::apps, 5},
                      {ItemCategory::other, 4},
                      {ItemCategory::system, 2},
                      {std::nullopt, 3}});
    before->setGeometry(0, 0, 80, 24);
    // The legend needs room below the blocks, so the height is asked for at the same width the bar
    // is given.
    bar->setGeometry(0, 30, 600, bar->heightForWidth(600));
    window.resize(600, 200);
    window.show();
    window.activateWindow();
    // Key focus moves only in an active window, so the Tab presses below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const std::vector<HelpButton*>& buttons = bar->helpButtons();
    QCOMPARE(buttons.size(), std::size_t(3));
    const PlatformWording::KeptSpace& kept = PlatformWording::linux().withoutSnapshots;
    QCOMPARE(buttons[0]->text(), StorageBar::helpText(ItemCategory::developer, kept));
    QCOMPARE(buttons[1]->text(), StorageBar::helpText(ItemCategory::other, kept));
    QCOMPARE(buttons[2]->text(), StorageBar::helpText(std::nullopt, kept));
    // Each stands inside the bar's legend, after the one before it in reading order.
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        QVERIFY(buttons[index]->isVisible());
        QVERIFY(bar->rect().contains(buttons[index]->geometry()));
        QVERIFY(buttons[index]->y() > 16);
        if (index > 0) {
            const QRect previous = buttons[index - 1]->geometry(), current = buttons[index]->geometry();
            // Reading order means a lower row, or the same row and further right, so the legend
            // may wrap.
            QVERIFY(current.top() > previous.top() || (current.top() == previous.top() && current.left() > previous.left()));
        }
    }
    before->setFocus();
    for (HelpButton* button : buttons) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
    }
    // Space on the focused button opens its text.
    QTest::keyClick(buttons[2], Qt::Key_Space);
    QTRY_VERIFY(buttons[2]->isShown());
    // Closed here so that no popup stays open when the window goes out of scope.
    buttons[2]->popup()->close();
}

void OverviewPiecesTest::tagsDrawInTheirColourGroups() {
    const Theme theme(Theme::appearancePalette(false));
    const struct {
        ItemTag tag;
        QColor colour;
    } table[] = {
        {ItemTag::safeToRebuild, theme.tagSafe()},     {ItemTag::reviewFirst, theme.tagReview()},
        {ItemTag::cloudOnly, theme.tagCloud()},        {ItemTag::contentsUnknown, theme.tagCloud()},
        {ItemTag::synced, theme.tagCloud()},           {ItemTag::hardLink, theme.secondary()},
        {ItemTag::clone, theme.secondary()},           {ItemTag::mayShareStorage, theme.secondary()},
        {ItemTag::duplicate, theme.secondary()},       {ItemTag::unreadable, theme.secondary()},
        {ItemTag::excluded, theme.secondary()},
    };
    for (const auto& row : table) {
        // Three tags share the cloud colour and six the secondary one, so the label, not the
        // colour, tells those apart.
        QCOMPARE(TagPill::color(row.tag, theme), row.colour);
        // The pill is as wide as its whole label: it never shortens it.
        const TagPill pill(row.tag);
        QVERIFY(pill.sizeHint().width() >= QFontMetrics(TagPill::font()).horizontalAdvance(label(row.tag)) + 10);
    }
}
