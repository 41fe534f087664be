/*
 * Checks the text made for a treemap tooltip and how the panel shows it. The tests find a node's
 * id by name in a small scan tree, make a content value from it, and compare that with the tree or
 * give it to a panel whose labels are read back. The common tree is read-only, so no test can
 * disturb another through it.
 */
#include "Sondrel/views/TreemapTooltipTest.h"

#include <QLabel>
#include <QtTest>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/DateFormat.h"
#include "Sondrel/views/view/TreemapTooltip.h"
#include "Sondrel/views/TreemapTrees.h"

using namespace TreemapTrees;
using Sondrel::TreemapTooltip;
using Sondrel::TreemapTooltipContent;

namespace {

// Built on the first call and kept for the whole run. The two sizes of each file differ, so mixing
// up logical and allocated bytes would show. The cloud file has 1 allocated byte because plainFile
// takes 0 to mean "same as logical".
const std::shared_ptr<const ScanTree>& tooltipTree() {
    static const auto tree = treeOf({
        plainFile("report.pdf", 1500, 4096, 1'700'000'000),
        flagged(plainFolder("Tool.app", {plainFile("x", 10), plainFile("y", 20)}), NodeFlags::package),
        withResidency(plainFile("remote.mov", 9000, 1), Residency::cloudOnly),
    });
    return tree;
}

QString sizeText(uint64_t bytes) {
    return Sondrel::formatByteCount(bytes, false) + " (" + Sondrel::formatExactByteCount(bytes) + ")";
}

// Asks whether a label would show if the tooltip did. The tooltip itself is not shown in these
// tests, so isVisible() would be false for every label.
QStringList visibleTexts(const TreemapTooltip& tooltip) {
    QStringList texts;
    for (const QLabel* label : tooltip.findChildren<QLabel*>())
        if (label->isVisibleTo(&tooltip)) texts << label->text();
    return texts;
}

} // namespace

void TreemapTooltipTest::contentOfANode_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<bool>("hasItems");
    QTest::addColumn<bool>("hasHint");
    QTest::addColumn<QStringList>("tags");

    QTest::newRow("file") << "report.pdf" << false << false << true << QStringList();
    QTest::newRow("package") << "Tool.app" << false << true << false << QStringList();
    QTest::newRow("cloud-only duplicate") << "remote.mov" << true << false << true
                                          << QStringList{"Cloud-only", "Duplicate"};
}

void TreemapTooltipTest::contentOfANode() {
    QFETCH(QString, node);
    QFETCH(bool, duplicate);
    QFETCH(bool, hasItems);
    QFETCH(bool, hasHint);
    QFETCH(QStringList, tags);
    const ScanTree& tree = *tooltipTree();
    const int32_t id = nodeNamed(tree, node.toStdString());
    const TreemapTooltipContent content = TreemapTooltipContent::make(id, tree, false, duplicate);
    QCOMPARE(content.name, node);
    QCOMPARE(content.path, "/r/" + node);
    QCOMPARE(content.size, sizeText(tree.size(id).logical));
    QCOMPARE(content.onDisk, sizeText(tree.size(id).allocated));
    QCOMPARE(content.items.has_value(), hasItems);
    // The comparison above leaves the test on a mismatch, so the optional holds a value here.
    // Tool.app has two files, hence "2".
    if (hasItems) QCOMPARE(*content.items, QString("2"));
    QCOMPARE(content.modified, Sondrel::formatDateTime(tree.modified(id).seconds, true));
    QCOMPARE(content.tags, tags);
    QCOMPARE(content.previewHint.has_value(), hasHint);
    QCOMPARE(content.tags.join(" · ").isEmpty(), tags.isEmpty());
    // Made twice the same, so the panel keeps it while the pointer stays on the tile.
    QVERIFY(content == TreemapTooltipContent::make(id, tree, false, duplicate));
}

void TreemapTooltipTest::panelShowsTheRowsOfItsContent() {
    const ScanTree& tree = *tooltipTree();
    TreemapTooltip tooltip;
    const int32_t file = nodeNamed(tree, "report.pdf");
    tooltip.setContent(TreemapTooltipContent::make(file, tree, false, true));
    QStringList texts = visibleTexts(tooltip);
    QVERIFY(texts.contains("Size") && texts.contains("On disk") && texts.contains("Modified"));
    QVERIFY(!texts.contains("Items"));
    QVERIFY(texts.contains("Select, then press Space to preview"));
    QVERIFY(texts.contains("Duplicate"));
    QVERIFY(tooltip.width() <= TreemapTooltip::maxWidth);
    // The counter tells a real change from a repeated call: the first content makes it 1, an equal
    // content leaves it at 1, and the folder's content below makes it 2.
    QCOMPARE(tooltip.contentChanges(), 1);

    tooltip.setContent(TreemapTooltipContent::make(file, tree, false, true));
    QCOMPARE(tooltip.contentChanges(), 1);

    tooltip.setContent(TreemapTooltipContent::make(nodeNamed(tree, "Tool.app"), tree, false, false));
    QCOMPARE(tooltip.contentChanges(), 2);
    texts = visibleTexts(tooltip);
    QVERIFY(texts.contains("Items"));
    QVERIFY(!texts.contains("Select, then press Space to preview"));
    QVERIFY(!texts.contains("Duplicate")); // no tags, no tag line
}

void TreemapTooltipTest::longPathsLoseTheirMiddle() {
    const QFont font;
    const QString shortPath = "/home/sample/Documents";
    QCOMPARE(TreemapTooltip::elidedPath(shortPath, font, 300), shortPath);

    // With 1000 fillers the path has 6 + 1000 + 8 = 1014 characters. Both ends must survive, with
    // an ellipsis between them, on two lines of at most 300 each.
    for (const int length : {1000, 40000}) {
        const QString path = "/start" + QString(length, 'm') + "/end.txt";
        const QString shown = TreemapTooltip::elidedPath(path, font, 300);
        const QStringList lines = shown.split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(shown.startsWith("/start"));
        QVERIFY(shown.endsWith("/end.txt"));
        QVERIFY(shown.contains(QChar(0x2026)));
        for (const QString& line : lines) QVERIFY(QFontMetricsF(font).horizontalAdvance(line) <= 300);
    }
}

void TreemapTooltipTest::oddNamesStayOnOneLineWithinTheWidth() {
    // Holds a line break, a tab and the UTF-8 bytes of a right-to-left mark, then enough text to
    // overflow the panel.
    const std::string odd = std::string("line\nbreak\ttab \xE2\x80\x8F rtl ") + std::string(20000, 'w');
    const auto tree = treeOf({plainFile(odd, 10)});
    TreemapTooltip tooltip;
    // Node 0 is the root, so the single entry is node 1.
    tooltip.setContent(TreemapTooltipContent::make(1, *tree, false, false));
    // Takes the first label found for the name, so the name has to stay first among the panel's
    // labels.
    const QLabel* name = tooltip.findChildren<QLabel*>().front();
    QVERIFY(!name->text().contains('\n'));
    // Control characters appear as a backslash and a letter, which keeps the name on one line.
    QVERIFY(name->text().startsWith("line\\nbreak\\ttab"));
    QVERIFY(tooltip.width() <= TreemapTooltip::maxWidth);
    QVERIFY(tooltip.height() < 400);
}
