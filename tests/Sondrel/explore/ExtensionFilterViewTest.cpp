/*
 * Tests the view that shows a filter result: its header texts, a click on a row, the page for an
 * empty result and a grab of its pixels. One sample result, two zip files below a folder, feeds
 * all of them. Child widgets are looked up by object name, so those names are part of what the
 * view must keep. The expected texts also rely on the locale set at the start.
 */
#include "Sondrel/explore/ExtensionFilterViewTest.h"

#include <optional>
#include <string>

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include "Sondrel/explore/view/ExtensionFilterView.h"
#include "Sondrel/explore/ExploreTrees.h"

using namespace Sondrel;
using namespace ExploreTrees;

namespace {

ExtensionFilterResult someResult() {
    // The tree is built once and kept, while each call runs a new search. The scope is Projects,
    // so backup.zip must not appear although it is the largest; the two files found take 2,500,000
    // + 1,200 = 2,501,200 bytes.
    static const auto tree =
        makeTree("/home/user", {folder("Projects"), folder("Projects/Long folder name for the path to be cut"),
                                file("Projects/Long folder name for the path to be cut/archive.zip", 2'500'000),
                                file("Projects/notes.zip", 1200), file("backup.zip", 300'000'000)});
    return ExtensionFilterResult::search(".zip", *tree, node(*tree, "Projects"));
}

QLabel* label(QWidget& view, const char* name) { return view.findChild<QLabel*>(name); }

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    return palette;
}

} // namespace

void ExtensionFilterViewTest::initTestCase() { QLocale::setDefault(QLocale("en_GB")); }

void ExtensionFilterViewTest::theHeaderDescribesTheResult() {
    ExtensionFilterView view;
    view.setResult(someResult());
    QCOMPARE(label(view, "extensionFilterHeading")->text(), QString(".zip in Projects"));
    QCOMPARE(label(view, "extensionFilterSummary")->text(), QString("2 items · 2.5 MB"));
    // The change of units must rewrite the summary of the result already on show. 2,501,200 bytes
    // are 2.5 MB, and divided by 1,048,576 they are 2.39, shown as 2.4 MiB.
    view.setUseBinaryUnits(true);
    QCOMPARE(label(view, "extensionFilterSummary")->text(), QString("2 items · 2.4 MiB"));
    auto* list = view.findChild<QListView*>("extensionFilterList");
    QCOMPARE(list->model()->rowCount(), 2);
    // The larger file comes first, and the row's text is its name without the path.
    QCOMPARE(list->model()->index(0, 0).data().toString(), QString("archive.zip"));
    QVERIFY(view.findChild<QPushButton*>("clearExtensionFilter"));
    QCOMPARE(view.findChild<QPushButton*>("clearExtensionFilter")->text(), QString("Clear Filter"));
}

void ExtensionFilterViewTest::aClickOpensTheRowAndClearClears() {
    ExtensionFilterView view;
    view.resize(600, 300);
    view.setResult(someResult());
    std::optional<std::string> opened;
    int cleared = 0;
    view.onOpen = [&](const InsightRow& row) { opened = row.path(); };
    view.onClear = [&] { ++cleared; };
    view.show();
    // The row's position is used for the click, so the window has to be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* list = view.findChild<QListView*>("extensionFilterList");
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // Clicks 4 pixels from the right edge, so the whole width of the row has to react and not just
    // its text. A single click is enough to open it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(second.right() - 4, second.center().y()));
    QCOMPARE(opened, std::optional<std::string>("/home/user/Projects/notes.zip"));
    QTest::mouseClick(view.findChild<QPushButton*>("clearExtensionFilter"), Qt::LeftButton);
    QCOMPARE(cleared, 1);
}

void ExtensionFilterViewTest::anEmptyResultShowsItsMessage() {
    ExtensionFilterView view;
    const auto tree = makeTree("/r", {file("a.txt", 1)});
    view.setResult(ExtensionFilterResult::search("zip", *tree, std::nullopt));
    auto* content = view.findChild<QStackedWidget*>();
    QCOMPARE(content->currentWidget()->objectName(), QString("extensionFilterEmpty"));
    QCOMPARE(label(view, "extensionFilterEmpty")->text(), QString("Nothing in this scan has that extension."));
    QCOMPARE(label(view, "extensionFilterSummary")->text(), QString("0 items · 0 bytes"));
    // The same view must leave the message page again when a result with rows arrives.
    view.setResult(someResult());
    QCOMPARE(content->currentWidget()->objectName(), QString("extensionFilterList"));
}

void ExtensionFilterViewTest::rendersInLightAndDark() {
    // Set VELORIN_SCREENS to a folder to keep the pictures for a look.
    const QString folder = qEnvironmentVariable("VELORIN_SCREENS");
    for (const bool dark : {false, true}) {
        ExtensionFilterView view;
        if (dark) view.setPalette(darkPalette());
        view.resize(560, 220);
        view.setResult(someResult());
        const QImage picture = view.grab().toImage();
        QVERIFY(!picture.isNull());
        // A grab has device pixels: at a ratio of 2 the picture is 1120 by 440, so the expected
        // size is scaled as well.
        QCOMPARE(picture.size(), QSize(560, 220) * picture.devicePixelRatio());
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(picture.save(folder + (dark ? "/extension-filter-dark.png" : "/extension-filter-light.png")));
        }
    }
}
