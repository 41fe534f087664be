/*
 * Checks the banner widget that reports items a scan could not read, by building it from made-up
 * scan issues and inspecting its child widgets. The helpers turn a list of issues into a model,
 * which each test hands to a banner; the children are then found by objectName, so those names are
 * part of what is tested. The tests cover opening and closing the list, the fix button, the
 * cleaning of odd paths and the colours after a palette change. The default locale is set for the
 * whole class and changed again at the end.
 */
#include "UnreadableBannerTest.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/scanning/view/UnreadableBanner.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using Sondrel::Testing::AppearanceSwitch;
using Tarnwick::ListingError;
using Tarnwick::ScanIssue;

namespace {

// The result of make is dereferenced without a check, so callers must pass issues that yield a
// model. The same home goes to make and to the platform, which keeps the two in agreement about
// which folder is the user's own.
UnreadableBannerModel modelOf(std::vector<ScanIssue> issues, const std::string& home = "/home/ann") {
    Tarnwick::ScanResult result;
    result.issues = std::move(issues);
    return *UnreadableBannerModel::make(result, home, UnreadablePlatform::linux(home));
}

// Builds distinct refused paths numbered from 0: "/var/lib" with a count of 9 gives item0 to
// item8.
std::vector<ScanIssue> refusedUnder(const std::string& folder, int count) {
    std::vector<ScanIssue> issues;
    for (int index = 0; index < count; ++index)
        issues.push_back({folder + "/item" + std::to_string(index), ListingError::permissionDenied()});
    return issues;
}

// Reads the tooltip, not the label text. isVisible is false while an ancestor is hidden, so the
// banner must have been shown before this can return anything.
QStringList visibleTexts(const QWidget& banner, const char* name) {
    QStringList texts;
    for (const QWidget* label : banner.findChildren<QWidget*>(name))
        if (label->isVisible()) texts << label->toolTip();
    return texts;
}

} // namespace

// The default locale is process-wide; fixing it keeps number formatting independent of the machine
// that runs the tests.
void UnreadableBannerTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void UnreadableBannerTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void UnreadableBannerTest::toggleShowsEightRowsThenTheRest() {
    // Nine issues are one more than the eight rows shown, the smallest number that needs the "and
    // 1 more" label.
    UnreadableBanner banner(modelOf(refusedUnder("/var/lib", 9)), {});
    banner.resize(700, 300);
    banner.show();
    QCOMPARE(banner.objectName(), QStringLiteral("unreadableBanner"));
    auto* toggle = banner.findChild<QPushButton*>("unreadableToggle");
    QVERIFY(toggle);
    QCOMPARE(toggle->text(), QStringLiteral("Show Items"));
    QVERIFY(visibleTexts(banner, "unreadableRowPath").isEmpty());
    // The label already exists while the list is closed and is merely hidden, so it can be
    // dereferenced here.
    QVERIFY(!banner.findChild<QLabel*>("unreadableMore")->isVisible());

    toggle->click();
    QVERIFY(banner.showsItems());
    QCOMPARE(toggle->text(), QStringLiteral("Hide Items"));
    const QStringList paths = visibleTexts(banner, "unreadableRowPath");
    QCOMPARE(paths.size(), 8);
    QCOMPARE(paths.front(), QStringLiteral("/var/lib/item0"));
    QCOMPARE(paths.back(), QStringLiteral("/var/lib/item7"));
    auto* more = banner.findChild<QLabel*>("unreadableMore");
    QVERIFY(more->isVisible());
    QCOMPARE(more->text(), QStringLiteral("and 1 more"));
    // Several labels share this name and findChild returns one of them; the reason is the same for
    // each issue, so it does not matter which.
    QCOMPARE(banner.findChild<QLabel*>("unreadableRowReason")->text(), QStringLiteral("The system refused access"));

    toggle->click();
    QVERIFY(!banner.showsItems());
    QVERIFY(visibleTexts(banner, "unreadableRowPath").isEmpty());

    // With exactly eight issues the label is not created at all, unlike the hidden label above.
    UnreadableBanner exact(modelOf(refusedUnder("/var/lib", 8)), {});
    QVERIFY(!exact.findChild<QLabel*>("unreadableMore"));
}

void UnreadableBannerTest::fixButtonNeedsOfferAndAction_data() {
    QTest::addColumn<bool>("homeRefused");
    QTest::addColumn<bool>("withAction");
    QTest::addColumn<bool>("shown");
    QTest::newRow("offered, with an action") << true << true << true;
    QTest::newRow("offered, no action") << true << false << false;
    QTest::newRow("not offered, with an action") << false << true << false;
}

void UnreadableBannerTest::fixButtonNeedsOfferAndAction() {
    QFETCH(bool, homeRefused);
    QFETCH(bool, withAction);
    QFETCH(bool, shown);
    // A refused home folder makes the model offer the fix; a single refusal under /var does not.
    const auto model = homeRefused ? modelOf({{"/home/ann", ListingError::permissionDenied()}}) : modelOf(refusedUnder("/var", 1));
    QCOMPARE(model.offersFix, homeRefused);
    int fixes = 0;
    // Left empty when there is no action. The button must then be absent even though the model
    // offers a fix.
    std::function<void()> action;
    if (withAction) action = [&fixes] { ++fixes; };
    UnreadableBanner banner(model, action);
    auto* fix = banner.findChild<QPushButton*>("unreadableFix");
    QCOMPARE(fix != nullptr, shown);
    if (!fix) return;
    // Full Disk Access is a macOS setting, and the model was made for Linux.
    QVERIFY(!fix->text().contains("Full Disk Access"));
    fix->click();
    QCOMPARE(fixes, 1);
}

void UnreadableBannerTest::pathsAreShownSafely() {
    // The name holds a line break, the byte ff, which is never valid in UTF-8, and e2 80 ae, the
    // UTF-8 form of U+202E, which reverses the text after it. The literal is split because the c
    // of "cod" is a hex digit and would otherwise be read as part of the last escape.
    const std::string odd = "/srv/a\nb\xff\xe2\x80\xae" "cod.exe";
    UnreadableBanner banner(modelOf({{odd, ListingError::vanished()}}), {});
    banner.setShowsItems(true);
    const auto* path = banner.findChild<QLabel*>("unreadableRowPath");
    QVERIFY(path);
    const QString shown = path->toolTip();
    QVERIFY(!shown.contains(QChar('\n')));
    QVERIFY(!shown.contains(QChar(0x202E)));
    QVERIFY(shown.startsWith(QStringLiteral("/srv/a")));
    QVERIFY(shown.endsWith(QStringLiteral("cod.exe")));
}

void UnreadableBannerTest::coloursFollowAnAppearanceSwitch_data() {
    QTest::addColumn<bool>("accessWasOff");
    QTest::addColumn<bool>("application");
    QTest::newRow("refused, the application's palette") << false << true;
    QTest::newRow("refused, the parent's palette") << false << false;
    QTest::newRow("access off, the application's palette") << true << true;
    QTest::newRow("access off, the parent's palette") << true << false;
}

// After each switch between light and dark the title and its symbol are in the label colour (the
// warning colour when access was off), the summary, reasons and count in the "secondary" colour, the
// paths in the label colour and the toggle in the link colour, all of the appearance in force.
void UnreadableBannerTest::coloursFollowAnAppearanceSwitch() {
    QFETCH(bool, accessWasOff);
    QFETCH(bool, application);
    QWidget host;
    // The flag chooses whose palette is switched, the application's or the host's; the banner must
    // react to both.
    AppearanceSwitch appearance(host, application);
    UnreadableBannerModel model = modelOf(refusedUnder("/var/lib", 9));
    model.accessWasOff = accessWasOff;
    // The host owns the banner and deletes it, so there is no delete here.
    auto* banner = new UnreadableBanner(model, {}, PlatformWording::linux(), &host);
    banner->setShowsItems(true);
    // A missing child gives an invalid colour, so the comparison fails instead of dereferencing
    // null.
    const auto colourOf = [&](const char* name, QPalette::ColorRole role = QPalette::WindowText) {
        const auto* widget = banner->findChild<QWidget*>(name);
        return widget != nullptr ? widget->palette().color(role) : QColor();
    };
    // Going dark, light, dark covers a change in both directions, whichever appearance was in
    // force at the start.
    for (const bool dark : {true, false, true}) {
        const QPalette switched = appearance.to(dark);
        const Theme theme(switched);
        const QColor title = accessWasOff ? theme.tagReview() : theme.label();
        QCOMPARE(colourOf("unreadableTitle"), title);
        QVERIFY(AppearanceSwitch::showsSymbol(*banner->findChild<QLabel*>("unreadableSymbol"),
                                              accessWasOff ? "exclamationmark.triangle" : "lock", 14, title));
        for (const char* name : {"unreadableSummary", "unreadableRowReason", "unreadableMore"})
            QVERIFY2(colourOf(name) == theme.secondary(), name);
        QCOMPARE(colourOf("unreadableRowPath"), theme.label());
        QCOMPARE(colourOf("unreadableToggle", QPalette::ButtonText), switched.color(QPalette::Link));
    }
}
