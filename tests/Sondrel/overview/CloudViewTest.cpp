/*
 * Checks the screen for one cloud folder, mostly by building the view from a made-up summary and
 * finding its widgets by object name. The object names are therefore part of what the view must
 * keep. One case asks the screen model directly for its facts, without a view. The expected texts
 * rely on the British English locale set before the first test.
 */
#include "Sondrel/overview/CloudViewTest.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/overview/CloudScreenModel.h"
#include "Sondrel/overview/view/CloudView.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using Tarnwick::CloudLocation;
using Tarnwick::CloudSummary;

namespace {

CloudLocation location() {
    // The byte 0xff cannot occur in UTF-8, so a path converted to QString and back would not
    // return byte for byte.
    return {Tarnwick::CloudProvider::dropbox(), "Dropbox", std::string("/home/ann/Dropbox \xff")};
}

// The two sizes in each pair differ, so showing the wrong one is noticed: the view is expected to
// show the first of total, 10 GB, and the second of onThisMac, 2 GB.
CloudSummary summary(int64_t files, int64_t folders) {
    CloudSummary made;
    made.location = location();
    made.total = {10'000'000'000, 9'000'000'000};
    made.onThisMac = {3'000'000'000, 2'000'000'000};
    made.cloudOnlyFiles = files;
    made.contentsUnknownFolders = folders;
    return made;
}

QStringList factValues(const QWidget& view) {
    QStringList values;
    // findChildren lists siblings in the order they were added, so the values come out in the
    // order the view made them.
    for (const QLabel* label : view.findChildren<QLabel*>("cloudFactValue")) values << label->text();
    return values;
}

} // namespace

// The default locale holds for the whole process. This one groups digits with commas, as in
// "25,000".
void CloudViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

// Puts the C locale back for whatever runs later in the same process.
void CloudViewTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void CloudViewTest::factsCountFilesAndFolders_data() {
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("folders");
    QTest::addColumn<QString>("filesText");
    QTest::addColumn<QString>("foldersText");
    QTest::addColumn<bool>("note");
    // Zero files still reads as a count, while zero folders reads "None". The online-only note is
    // expected in the rows where both counts are above zero.
    QTest::newRow("none") << qint64(0) << qint64(0) << QStringLiteral("0 files") << QStringLiteral("None") << false;
    QTest::newRow("one each") << qint64(1) << qint64(1) << QStringLiteral("1 file") << QStringLiteral("1 folder") << true;
    QTest::newRow("grouped") << qint64(25'000) << qint64(1'234) << QStringLiteral("25,000 files")
                             << QStringLiteral("1,234 folders") << true;
}

void CloudViewTest::factsCountFilesAndFolders() {
    QFETCH(qint64, files);
    QFETCH(qint64, folders);
    QFETCH(QString, filesText);
    QFETCH(QString, foldersText);
    QFETCH(bool, note);
    CloudView view(location(), summary(files, folders), false, {});
    auto* facts = view.findChild<QWidget*>("cloudFacts");
    QVERIFY(facts);
    // One row per fact; an extra or missing fact fails here before the texts are compared.
    QCOMPARE(qobject_cast<QGridLayout*>(facts->layout())->rowCount(), 4);
    QCOMPARE(factValues(view), (QStringList{"10 GB", "2 GB", filesText, foldersText}));
    QCOMPARE(view.findChild<QWidget*>("cloudOnlineOnly") != nullptr, note);
    QVERIFY(view.findChild<QWidget*>("cloudHelp"));
}

void CloudViewTest::factsFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows();
}

// The facts' names are in the "secondary" colour and their values in the label colour of the
// appearance in force, after each switch between light and dark.
void CloudViewTest::factsFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    QWidget host;
    Testing::AppearanceSwitch appearance(host, application);
    auto* view = new CloudView(location(), summary(1, 1), false, {}, PlatformWording::linux(), &host);
    const auto names = view->findChildren<QLabel*>("cloudFactLabel");
    const auto values = view->findChildren<QLabel*>("cloudFactValue");
    // Without the counts, a renamed label would give an empty list and the loops below would check
    // nothing.
    QCOMPARE(names.size(), qsizetype(4));
    QCOMPARE(values.size(), qsizetype(4));
    // Going back to dark at the end catches a colour that is set on the first switch and not
    // again. The labels were looked up once, so they must survive the switches.
    for (const bool dark : {true, false, true}) {
        const Theme theme(appearance.to(dark));
        for (const QLabel* name : names) QCOMPARE(name->palette().color(QPalette::WindowText), theme.secondary());
        for (const QLabel* value : values) QCOMPARE(value->palette().color(QPalette::WindowText), theme.label());
    }
}

// With the flag set, sizes are in units of 1,024: 10,000,000,000 bytes / 1,024^3 is 9.31 GiB, and
// 2,000,000,000 bytes is 1.86 GiB.
void CloudViewTest::sizesFollowTheUnits() {
    const std::vector<CloudScreenModel::Fact> facts = CloudScreenModel{summary(0, 0), true}.facts();
    QCOMPARE(facts.size(), std::size_t(4));
    QCOMPARE(facts[0].value, QStringLiteral("9.31 GiB"));
    QCOMPARE(facts[1].value, QStringLiteral("1.86 GiB"));
    QCOMPARE(facts[1].label, QStringLiteral("On this computer"));
}

// Without a summary there are no facts and no folder to open, but the title and the help stay.
void CloudViewTest::locationOutsideTheScan() {
    CloudView view(location(), std::nullopt, false, {});
    QVERIFY(!view.findChild<QWidget*>("cloudFacts"));
    QVERIFY(!view.findChild<QPushButton*>("cloudShowInExplore"));
    QVERIFY(view.findChild<QWidget*>("cloudNotInScan"));
    QVERIFY(view.findChild<QWidget*>("cloudHelp"));
    QCOMPARE(view.title(), QStringLiteral("Dropbox"));
}

void CloudViewTest::showInExploreOpensTheFolder() {
    std::optional<Destination> opened;
    CloudView view(location(), summary(1, 0), false, [&opened](const Destination& destination) { opened = destination; });
    view.findChild<QPushButton*>("cloudShowInExplore")->click();
    QVERIFY(opened);
    // Compared with the original bytes of the path, 0xff included.
    QCOMPARE(*opened, Destination::explore(location().path));
}

void CloudViewTest::linuxTextsNameNoOtherSystem() {
    CloudView view(location(), summary(1, 1), false, {});
    QStringList texts{CloudScreenModel::helpText()};
    for (const QLabel* label : view.findChildren<QLabel*>()) texts << label->text();
    for (const QPushButton* button : view.findChildren<QPushButton*>()) texts << button->text() << button->toolTip();
    for (const QString& text : texts)
        for (const char* word : {"Mac", "macOS", "Finder"}) QVERIFY2(!text.contains(QLatin1String(word)), qPrintable(text));
    // The macOS wording does name Finder, which shows that the help text follows the wording it is
    // given.
    QVERIFY(CloudScreenModel::helpText(PlatformWording::macOS()).contains(QStringLiteral("Finder")));
}
