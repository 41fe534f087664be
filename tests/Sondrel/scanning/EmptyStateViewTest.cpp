/*
 * Builds EmptyStateView widgets for various states and inspects their children, found by type or
 * object name. Expected titles, button texts and symbols come from EmptyStateKind::content, so
 * these tests check how the view uses the content and not its wording. The snippet test changes a
 * ScanningViewModel and waits for the view to follow, and the last test switches the appearance
 * several times under one view.
 */
#include "EmptyStateViewTest.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/scanning/view/EmptyStateView.h"
#include "Sondrel/scanning/view/ScanProgressBar.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/kit/Spinner.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using Sondrel::Testing::AppearanceSwitch;
using Case = EmptyStateKind::Case;

// Texts such as "2.4 GB" are compared literally, so the number format must not come from the
// machine's own settings.
void EmptyStateViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void EmptyStateViewTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void EmptyStateViewTest::theActionSlotHoldsOneThing() {
    int pressed = 0;
    const auto action = [&] { ++pressed; };
    struct Row {
        EmptyStateKind kind;
        bool withAction;
        std::optional<QString> busy;
        bool button;
        bool enabled;
    };
    // The kind and the busy text decide whether there is a button; the function passed in only
    // decides whether it is enabled. So scanFailed without a function keeps a disabled button, a
    // busy text takes the button's place even when a function is given, and offlineScan has no
    // button despite one, because its content has no action.
    const std::vector<Row> rows{
        {Case::scanFailed, true, std::nullopt, true, true},
        {Case::scanFailed, false, std::nullopt, true, false},
        {Case::scanNotOpen, true, QString("Opening your last scan\u2026"), false, false},
        {Case::offlineScan, true, std::nullopt, false, false},
        {Case::cloudGuardFailed, true, std::nullopt, false, false},
        {Case::duplicatesAfterScan, true, std::nullopt, false, false},
        {EmptyStateKind::nothingFound(InsightKind::duplicates), true, std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        // Both branches must have one type, and a lambda and an empty function don't share one,
        // hence the explicit std::function on each side.
        EmptyStateView view(row.kind, row.withAction ? std::function<void()>(action) : std::function<void()>(),
                            nullptr, row.busy);
        QCOMPARE(view.objectName(), QString("emptyState"));
        auto* button = view.findChild<QPushButton*>();
        QCOMPARE(button != nullptr, row.button);
        if (button) {
            QCOMPARE(button->isEnabled(), row.enabled);
            // Dereferencing the action relies on the rows: those that expect a button use a kind
            // whose content has one.
            QCOMPARE(button->text(), *row.kind.content().action);
        }
        auto* busy = view.findChild<QWidget*>("emptyStateBusy");
        QCOMPARE(busy != nullptr, row.busy.has_value());
        if (busy) QCOMPARE(busy->accessibleName(), *row.busy);
        // No scan was passed to the view, so there is nothing for a snippet to show.
        QVERIFY(!view.findChild<QWidget*>("scanSnippet"));
        QCOMPARE(view.findChild<QLabel*>("emptyStateTitle")->text(), row.kind.content().title);
        QVERIFY(view.findChild<QLabel*>("emptyStateExplanation")->maximumWidth() <= EmptyStateView::explanationWidth);
    }
    EmptyStateView view(Case::noScanYet, action, nullptr, std::nullopt);
    view.findChild<QPushButton*>()->click();
    // The views in the loop were built but not pressed, so the count was still 0 before this one
    // click.
    QCOMPARE(pressed, 1);
}

void EmptyStateViewTest::theSnippetShowsWhatIsKnown() {
    // Declared before the view that gets its address, so it is destroyed after it.
    ScanningViewModel scan("Scanning Root Disk", std::nullopt, {});
    EmptyStateView view(Case::availableAfterScan, [] {}, &scan, std::nullopt);
    QVERIFY(view.findChild<QPushButton*>()); // the button and the snippet below it
    auto* snippet = view.findChild<QWidget*>("scanSnippet");
    QVERIFY(snippet);
    auto* bar = snippet->findChild<ScanProgressBar*>();
    QVERIFY(bar->isAnimating());
    // Before any progress is set the text is empty, rather than a count of zero.
    QCOMPARE(EmptyStateView::snippetText(scan), QString());

    Tarnwick::ScanProgress progress;
    // Only the second number is set, so it must be the one shown: 2,400,000,000 bytes are 2.4 GB
    // in decimal units.
    progress.bytes = {0, 2'400'000'000};
    scan.setProgress(progress);
    QCOMPARE(EmptyStateView::snippetText(scan), QString("2.4 GB found"));
    // The fraction is shown in whole per cent, so 42.37 becomes 42. Once it is known, the bar must
    // also stop its animation, as checked at the end.
    progress.approximateFraction = 0.4237;
    scan.setProgress(progress);
    QCOMPARE(EmptyStateView::snippetText(scan), QString("2.4 GB found \u00b7 about 42%"));
    // snippetText reads the model directly, but the widget follows later through the event loop,
    // hence the wait of up to two seconds. The check of the bar comes after it for the same
    // reason.
    QVERIFY(QTest::qWaitFor([&] { return snippet->accessibleName() == EmptyStateView::snippetText(scan); }, 2'000));
    QVERIFY(!bar->isAnimating());
}

void EmptyStateViewTest::everyStateDrawsASymbolOfTheWindowsTable() {
    // nothingFound is added by hand because it needs a list, which a bare case from the loop below
    // doesn't have.
    std::vector<EmptyStateKind> kinds{EmptyStateKind::nothingFound(InsightKind::duplicates)};
    // Relies on the cases having consecutive values from noScanYet to availableAfterScan. A case
    // declared outside that range isn't visited.
    for (int index = static_cast<int>(Case::noScanYet); index <= static_cast<int>(Case::availableAfterScan); ++index)
        kinds.emplace_back(static_cast<Case>(index));
    for (const EmptyStateKind& kind : kinds) {
        const QString symbol = kind.content().symbol;
        // The name is checked as well as the pixmap, since a pixmap that isn't null doesn't show
        // that the symbol has an icon of its own.
        QVERIFY2(Icons::themeName(symbol.toStdString()) != "image-missing", qPrintable(symbol));
        EmptyStateView view(kind, {}, nullptr, std::nullopt);
        QVERIFY(!view.findChild<QLabel*>("emptyStateSymbol")->pixmap().isNull());
    }
    EmptyStateView busy(Case::scanNotOpen, {}, nullptr, QString("Opening your last scan\u2026"));
    QVERIFY(busy.findChild<Spinner*>("emptyStateSpinner") != nullptr);
}

void EmptyStateViewTest::secondaryColoursFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows();
}

// The symbol, the explanation, the busy text and the scan's snippet line are drawn in the "secondary"
// colour of the appearance in force, the title in its label colour, after each switch.
void EmptyStateViewTest::secondaryColoursFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    QWidget host;
    AppearanceSwitch appearance(host, application);
    ScanningViewModel scan("Scanning Root Disk", std::nullopt, {});
    const EmptyStateKind kind = Case::scanNotOpen;
    // The host owns the view, hence the plain new. The scan and the busy text are both given so
    // that all the texts checked below exist at once.
    auto* view = new EmptyStateView(kind, {}, &scan, QString("Opening your last scan\u2026"), &host);
    // The labels are looked up once and used after each switch, so the view has to recolour them
    // in place and not replace them.
    const auto* symbol = view->findChild<QLabel*>("emptyStateSymbol");
    const std::vector<const QLabel*> texts{view->findChild<QLabel*>("emptyStateExplanation"),
                                           view->findChild<QWidget*>("emptyStateBusy")->findChild<QLabel*>(),
                                           view->findChild<QWidget*>("scanSnippet")->findChild<QLabel*>()};
    // Dark, light and dark again: a view that reacts only to the first change, or in only one
    // direction, fails in a later round.
    for (const bool dark : {true, false, true}) {
        // The expected colours are computed afresh from what the switch returns, so each round
        // compares with the appearance then in force.
        const Theme theme(appearance.to(dark));
        QVERIFY(AppearanceSwitch::showsSymbol(*symbol, kind.content().symbol.toStdString(), 40, theme.secondary()));
        for (const QLabel* text : texts) {
            QVERIFY(text != nullptr);
            QVERIFY2(text->palette().color(QPalette::WindowText) == theme.secondary(), qPrintable(text->text()));
        }
        QCOMPARE(view->findChild<QLabel*>("emptyStateTitle")->palette().color(QPalette::WindowText), theme.label());
    }
}
