/*
 * Checks FlowLayout on plain sizes first, through its static line breaking and measuring, and then
 * as a real layout that places fixed-size labels in a host widget.
 */
#include "FlowLayoutTest.h"

#include <limits>

#include <QLabel>
#include <QtTest>

#include "Sondrel/scanning/view/FlowLayout.h"

using Sondrel::FlowLayout;
using Line = FlowLayout::Line;

void FlowLayoutTest::linesBreakWhereTheNextItemWouldPassTheWidth() {
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<QSizeF> sizes;
        double width;
        double spacing;
        double lineSpacing;
        std::vector<Line> lines;
        QSizeF size;
    };
    // Three items of 100 with gaps of 22 need 3 * 100 + 2 * 22 = 344, which fits at 344 and breaks
    // at 343; the block is then 222 wide and 10 + 4 + 10 = 24 high. An item wider than the width
    // gets a line to itself, with no empty line before it.
    const std::vector<Case> cases{
        {"nothing", {}, 100, 22, 4, {}, {0, 0}},
        {"exactly the width", {{100, 10}, {100, 10}, {100, 10}}, 344, 22, 4, {{{0, 1, 2}, 344, 10}}, {344, 10}},
        {"one short", {{100, 10}, {100, 10}, {100, 10}}, 343, 22, 4, {{{0, 1}, 222, 10}, {{2}, 100, 10}}, {222, 24}},
        {"unbounded", {{100, 10}, {300, 12}, {50, 8}}, unbounded, 10, 4, {{{0, 1, 2}, 470, 12}}, {470, 12}},
        {"two heights", {{30, 14}, {30, 16}}, 40, 5, 4, {{{0}, 30, 14}, {{1}, 30, 16}}, {30, 34}},
        {"wider than the width", {{500, 10}, {20, 10}}, 100, 5, 0, {{{0}, 500, 10}, {{1}, 20, 10}}, {500, 20}},
        {"wide item after others", {{20, 10}, {500, 10}}, 100, 5, 0, {{{0}, 20, 10}, {{1}, 500, 10}}, {500, 20}},
    };
    for (const Case& c : cases) {
        const auto lines = FlowLayout::lines(c.sizes, c.width, c.spacing);
        QVERIFY2(lines == c.lines, c.name);
        QCOMPARE(FlowLayout::measure(lines, c.lineSpacing), c.size);
    }
}

void FlowLayoutTest::widgetsArePlacedOnTheirLines() {
    QWidget host;
    auto* layout = new FlowLayout(10, 4, &host);
    auto* low = new QLabel;
    low->setFixedSize(40, 12);
    auto* high = new QLabel;
    high->setFixedSize(40, 20);
    auto* wide = new QLabel;
    wide->setFixedSize(300, 10);
    layout->addWidget(low);
    layout->addWidget(high);
    layout->addWidget(wide);
    layout->setGeometry(QRect(0, 0, 200, 100));
    // The 12-high item sits 4 below the top of its 20-high line; the wide one alone at the left edge.
    QCOMPARE(low->geometry(), QRect(0, 4, 40, 12));
    QCOMPARE(high->geometry(), QRect(50, 0, 40, 20));
    // 40 + 10 + 40 + 10 + 300 = 400 passes the width of 200, so this label starts a second line at
    // 20 + 4 = 24.
    QCOMPARE(wide->geometry(), QRect(0, 24, 300, 10));
    QCOMPARE(layout->heightForWidth(200), 34);
    // The hint is the unbroken line: 400 wide and as high as its highest item.
    QCOMPARE(layout->sizeHint(), QSize(400, 20));
}
