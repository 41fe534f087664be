/*
 * Checks the rows, titles and sample of an info panel model as plain text, then the widget that
 * displays them. Several tests start from the same file item, change a field or two and look the
 * resulting rows up by their label. The locale is fixed for the whole run because sizes and dates
 * are compared as English text. The widget tests put a model into a panel and inspect its child
 * labels, pills and colours, and the last one saves a light and a dark picture.
 */
#include "Sondrel/explore/InfoPanelTest.h"

#include <QDir>
#include <QLabel>
#include <QTextEdit>
#include <QtTest>

#include "Sondrel/explore/view/InfoPanel.h"
#include "Sondrel/shell/kit/TagPill.h"
#include "Sondrel/explore/InfoPanelModel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using Row = InfoPanelModel::Row;

namespace {

// The text expected for a date the model does not have, as Created and Last opened in file().
const QString dash = QStringLiteral("\u2014");

// Sets only the fields below; tests rely on the rest being left alone, which gives no Items row
// and dashes for the two other dates. The modified time falls on 14 November 2023 in UTC, so no
// time zone can move it out of 2023.
InfoPanelModel file() {
    InfoPanelModel model;
    model.path = "/home/u/report.pdf";
    // The size in bytes comes first, then the space on disk: 1,236,992 is 302 blocks of 4,096
    // bytes, the first whole number of blocks that holds 1,234,567.
    model.size = {1'234'567, 1'236'992};
    model.kind = QStringLiteral("PDF document");
    model.modified = InfoPanelModel::Date(std::chrono::seconds(1'700'000'000));
    return model;
}

QStringList labels(const std::vector<Row>& rows) {
    QStringList result;
    for (const Row& row : rows) result.append(row.label);
    return result;
}

// Returns the first match. A missing row gives the same empty string as an empty value, so this
// cannot prove that a row is absent.
QString valueOf(const std::vector<Row>& rows, const QString& label) {
    for (const Row& row : rows)
        if (row.label == label) return row.value;
    return {};
}

} // namespace

// The expected texts group digits with commas, as in "1,234,567", so the default locale must not
// be left to the machine that runs the tests.
void InfoPanelTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

// The default locale belongs to the whole process, so it is set to C for whatever runs afterwards.
void InfoPanelTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void InfoPanelTest::rowsOfAFileAndAFolder() {
    const QStringList fileRows{"Path", "Size", "On disk", "Kind", "Created", "Modified", "Last opened", "Cloud status"};
    // The labels are compared as an ordered list, so moving a row fails here just as dropping one
    // does.
    QCOMPARE(labels(file().rows(false)), fileRows);

    InfoPanelModel folder = file();
    // Zero is a known count, not a missing one, and still gets a row. The eight rows of a file
    // plus Items and Changed make ten, with Items right after "On disk".
    folder.items = 0;
    folder.changedSinceScan = true;
    const std::vector<Row> rows = folder.rows(false);
    QCOMPARE(rows.size(), size_t(10));
    QCOMPARE(rows[3], (Row{"Items", "0"}));
    QCOMPARE(rows.back().label, QStringLiteral("Changed"));
    QCOMPARE(rows.back().value, QStringLiteral("This item has changed since the scan, so these details may be out of date."));
    folder.changedSinceScan = false;
    // The largest unsigned 32-bit number, which would print as -1 if it passed through a signed
    // one.
    folder.items = 4'294'967'295u;
    QCOMPARE(folder.rows(false).size(), size_t(9));
    QCOMPARE(valueOf(folder.rows(false), "Items"), QStringLiteral("4,294,967,295"));
}

void InfoPanelTest::sizesKeepTheExactCountInBothUnits() {
    const InfoPanelModel model = file();
    // Dividing by 1,000,000 gives 1.23 and by 1,048,576 gives 1.18, so both round to 1.2 and only
    // the unit's name differs. The count in brackets must not change with the unit.
    QCOMPARE(valueOf(model.rows(false), "Size"), QStringLiteral("1.2 MB (1,234,567 bytes)"));
    QCOMPARE(valueOf(model.rows(true), "Size"), QStringLiteral("1.2 MiB (1,234,567 bytes)"));
    QCOMPARE(valueOf(model.rows(false), "On disk"), QStringLiteral("1.2 MB (1,236,992 bytes)"));
    InfoPanelModel huge = model;
    // The top of the unsigned 64-bit range, where a signed conversion or a floating-point detour
    // would spoil the digits. Only the ending is compared, which leaves the rounded part open.
    huge.size = {UINT64_MAX, 0};
    QVERIFY(valueOf(huge.rows(false), "Size").endsWith(QStringLiteral("(18,446,744,073,709,551,615 bytes)")));
}

void InfoPanelTest::unknownDatesAndCloudStatus_data() {
    QTest::addColumn<int>("residency");
    QTest::addColumn<bool>("macWords");
    QTest::addColumn<QString>("status");
    // The enum crosses the data table as an int, a type Qt's meta-type system knows, and is cast
    // back in the test. Local residency has two rows because its text depends on the platform's
    // wording.
    QTest::newRow("local, design words") << int(Tarnwick::Residency::local) << true << "On this Mac";
    QTest::newRow("local") << int(Tarnwick::Residency::local) << false << "On this computer";
    QTest::newRow("cloud-only") << int(Tarnwick::Residency::cloudOnly) << true << "Only in the cloud";
    QTest::newRow("unknown") << int(Tarnwick::Residency::unknown) << true << "Unknown";
}

void InfoPanelTest::unknownDatesAndCloudStatus() {
    QFETCH(int, residency);
    QFETCH(bool, macWords);
    QFETCH(QString, status);
    InfoPanelModel model = file();
    model.cloud = Tarnwick::Residency(residency);
    // The wording is passed in, so the texts of both platforms are checked on whichever system
    // runs the test.
    const std::vector<Row> rows = model.rows(false, macWords ? PlatformWording::macOS() : PlatformWording::linux());
    QCOMPARE(valueOf(rows, "Cloud status"), status);
    QCOMPARE(valueOf(rows, "Created"), dash);
    QCOMPARE(valueOf(rows, "Last opened"), dash);
    QVERIFY(valueOf(rows, "Modified").contains(QStringLiteral("2023")));
}

void InfoPanelTest::theSampleItem() {
    const InfoPanelModel& sample = InfoPanelModel::sample();
    // Equal addresses show that sample() hands out one shared object rather than a new one for
    // each call.
    QVERIFY(&sample == &InfoPanelModel::sample());
    QCOMPARE(sample.path, std::string("/Users/sample/Library/Developer/Xcode/DerivedData"));
    QCOMPARE(sample.title(), QStringLiteral("DerivedData"));
    QCOMPARE(sample.tags, std::vector<ItemTag>{ItemTag::safeToRebuild});
    const std::vector<Row> rows = sample.rows(false);
    // The eight rows of a file plus Items; a tenth would mean that the sample is marked as
    // changed.
    QCOMPARE(rows.size(), size_t(9));
    QCOMPARE(valueOf(rows, "Items"), QStringLiteral("48,211"));
    QCOMPARE(valueOf(rows, "Size"), QStringLiteral("9.4 GB (9,400,000,000 bytes)"));
    QCOMPARE(valueOf(rows, "Kind"), QStringLiteral("Folder"));
}

void InfoPanelTest::oddPathsAndTitles() {
    InfoPanelModel model = file();
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so each becomes one U+FFFD. The newline
    // becomes a backslash and an n, which keeps the name on one line.
    model.path = "/srv/odd\xFF\xFE\nname";
    QCOMPARE(model.title(), QStringLiteral("odd\uFFFD\uFFFD\\nname"));
    QCOMPARE(valueOf(model.rows(false), "Path"), QStringLiteral("/srv/odd\uFFFD\uFFFD\\nname"));
    // Nothing follows the root's only slash, so its title is the slash itself, while the trailing
    // slash of "/srv/folder/" is ignored.
    model.path = "/";
    QCOMPARE(model.title(), QStringLiteral("/"));
    model.path = "/srv/folder/";
    QCOMPARE(model.title(), QStringLiteral("folder"));
    // About 158 years before 1970, in 1811. The test asks only that some text comes out.
    model.modified = InfoPanelModel::Date(std::chrono::seconds(-5'000'000'000));
    QVERIFY(!valueOf(model.rows(false), "Modified").isEmpty());
}

void InfoPanelTest::rowNamesFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows();
}

// The rows' names are in the "secondary" colour of the appearance in force after each switch between
// light and dark.
void InfoPanelTest::rowNamesFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    QWidget host;
    Testing::AppearanceSwitch appearance(host, application);
    // Owned by host, which deletes it. The appearance object is declared after host and so is
    // destroyed before it.
    auto* panel = new InfoPanel(&host);
    panel->setModel(file(), false);
    const QStringList names = labels(file().rows(false));
    // These pointers are kept across the switches, so the panel has to recolour its labels in
    // place; deleting and remaking them would leave the pointers dangling.
    std::vector<const QLabel*> shown;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        if (names.contains(label->text())) shown.push_back(label);
    // Without this count, a panel with no matching labels would pass the loop below with nothing
    // compared.
    QCOMPARE(shown.size(), std::size_t(names.size()));
    // Goes through the switch in both directions, so a colour that is set once and then kept shows
    // up.
    for (const bool dark : {true, false, true}) {
        const QColor secondary = Theme(appearance.to(dark)).secondary();
        for (const QLabel* name : shown) QCOMPARE(name->palette().color(QPalette::WindowText), secondary);
    }
}

void InfoPanelTest::thePanelShowsEveryRow() {
    InfoPanel panel;
    InfoPanelModel model = file();
    // With the five characters of "/srv/" this makes the 3,005 counted below. The name has no
    // spaces, so the text can only wrap by breaking inside it.
    model.path = "/srv/" + std::string(3000, 'x');
    panel.setModel(model, false);
    // Showing a widget activates its layout, which the width and height checks below depend on.
    panel.show();
    QCOMPARE(panel.objectName(), QStringLiteral("infoPanel"));
    QCOMPARE(panel.width(), InfoPanel::panelWidth);
    const auto* path = panel.findChild<QTextEdit*>(QStringLiteral("infoPanelPath"));
    QVERIFY(path);
    QCOMPARE(path->toPlainText().size(), qsizetype(3005));
    QVERIFY(path->isReadOnly());
    QVERIFY(path->height() > 3 * path->fontMetrics().height()); // wrapped, not stretched sideways
    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>()) texts.append(label->text());
    QVERIFY(texts.contains(QStringLiteral("Cloud status")));
    QVERIFY(texts.contains(QStringLiteral("PDF document")));
    QVERIFY(!texts.contains(QStringLiteral("Items")));

    // Tags are the shell's pills, one per tag, in order; none means no tag row.
    model.tags = {ItemTag::safeToRebuild, ItemTag::cloudOnly};
    panel.setModel(model, false);
    const QList<TagPill*> pills = panel.findChildren<TagPill*>();
    QCOMPARE(pills.size(), 2);
    QCOMPARE(pills.at(0)->tag(), ItemTag::safeToRebuild);
    QCOMPARE(pills.at(1)->tag(), ItemTag::cloudOnly);
    model.tags.clear();
    // findChildren also reports pills that are hidden or waiting for deleteLater, so the empty
    // list below means that setModel deleted or detached the old ones before it returned.
    panel.setModel(model, false);
    QVERIFY(panel.findChildren<TagPill*>().isEmpty());
}

// The pictures are meant for looking at: the test checks that each can be saved, not what it
// shows.
void InfoPanelTest::rendersLightAndDark() {
    const QPalette original = QApplication::palette();
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/../screens");
    // Saving an image does not create missing folders, so the folder has to exist first.
    QDir().mkpath(folder);
    for (const bool dark : {false, true}) {
        QPalette palette = original;
        if (dark) {
            palette.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x20));
            palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
            palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x20));
            palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        }
        // Set before the widgets are made, so that they are built under this palette; it applies
        // to the whole application and is put back after the loop.
        QApplication::setPalette(palette);
        QWidget backdrop;
        backdrop.setAutoFillBackground(true);
        auto* panel = new InfoPanel(&backdrop);
        panel->setModel(InfoPanelModel::sample(), false);
        panel->move(20, 20);
        // The panel sits 20 pixels from the top and left, and the added 40 leave the same margin
        // on the other two sides.
        backdrop.resize(panel->width() + 40, panel->sizeHint().height() + 40);
        panel->resize(panel->width(), panel->sizeHint().height());
        backdrop.show();
        QVERIFY(backdrop.grab().toImage().save(folder + QStringLiteral("/info-panel-%1.png").arg(dark ? "dark" : "light")));
    }
    QApplication::setPalette(original);
}
