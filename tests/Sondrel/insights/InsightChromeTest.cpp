/*
 * Checks the parts around an insight screen: the toolbar row that a ScreenHeader builds from a
 * WindowContext, the title with its help button, and the views shown while results are being
 * worked out. Values are published to the context first, then the header makes its widgets, and
 * the tests look these up by object name and click them. Row keeps context and widgets together
 * for one check. The tests of title width show their widgets, because sizes and shortened text are
 * settled by layout.
 */
#include "Sondrel/insights/InsightChromeTest.h"

#include <memory>

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "Sondrel/insights/view/DuplicatesCheckingView.h"
#include "Sondrel/shell/kit/Spinner.h"
#include "Sondrel/insights/view/InsightComputingView.h"
#include "Sondrel/shell/kit/ScreenHeader.h"
#include "Sondrel/shell/kit/ScreenTitle.h"
#include "Sondrel/shell/kit/HelpButton.h"
#include "Sondrel/shell/state/WindowContext.h"

using namespace Sondrel;

namespace {

// The row's widgets, owned by one parent so that they go together.
struct Row {
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    QList<QWidget*> widgets;

    std::unique_ptr<WindowContext> context;

    // The context gets its values before the widgets are made, so they are built in the state
    // under test. Giving the widgets a parent here makes owner delete them.
    explicit Row(const ScreenHeader& header, const WindowValues& values = {})
        : context(std::make_unique<WindowContext>()) {
        context->publish(values);
        widgets = header.toolbarWidgets(*context);
        for (QWidget* widget : widgets) widget->setParent(owner.get());
    }
    template <typename T>
    T* find(const QString& name) const {
        // findChild looks at descendants and not at the widget itself, hence the name check first.
        // A top widget with the right name but another type gives null without looking further.
        for (QWidget* widget : widgets) {
            if (widget->objectName() == name) return qobject_cast<T*>(widget);
            if (auto* inner = widget->findChild<T*>(name)) return inner;
        }
        return nullptr;
    }
};

} // namespace

void InsightChromeTest::initTestCase() { QLocale::setDefault(QLocale("en_GB")); }

void InsightChromeTest::headersFillTheToolbarRow() {
    const Row plain(ScreenHeader{.title = "Developer clutter"});
    // Title, stretch and actions, in this order; the checks below use the positions.
    QCOMPARE(plain.widgets.size(), 3);
    auto* title = qobject_cast<ScreenTitle*>(plain.widgets[0]);
    QVERIFY(title);
    QCOMPARE(title->title(), QString("Developer clutter"));
    QVERIFY(!title->helpButton());
    // The expanding middle widget takes the spare width and so pushes the actions to the far end.
    QCOMPARE(plain.widgets[1]->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(plain.widgets[2]->objectName(), QString("toolbarActions"));
    QVERIFY(plain.find<QToolButton>("search"));
    QVERIFY(plain.find<QToolButton>("rescan"));

    const Row helped(ScreenHeader{.title = "Duplicates", .help = QString("Files with the same content.")});
    auto* helpedTitle = qobject_cast<ScreenTitle*>(helped.widgets[0]);
    QVERIFY(helpedTitle->helpButton());
    QCOMPARE(helpedTitle->helpButton()->text(), QString("Files with the same content."));

    // No Rescan when the screen has none, whatever actions exist.
    WindowValues values;
    values.rescanActive = [] {};
    // showsRescan wins over both the screen's own onRescan and the window's rescanActive.
    const Row without(ScreenHeader{.title = "T", .onRescan = [] {}, .showsRescan = false}, values);
    QVERIFY(!without.find<QToolButton>("rescan"));
}

void InsightChromeTest::searchAndRescanRunWhatIsThere() {
    struct Case {
        const char* name;
        bool onSearch;
        bool palette;
        bool onRescan;
        bool rescanActive;
        bool searchEnabled;
        const char* searchRuns;
        bool rescanEnabled;
        const char* rescanRuns;
    };
    // The screen's own callback wins over the window's, and with neither the button is disabled.
    // In the first case ran stays empty because click() on a disabled button does nothing.
    const std::vector<Case> cases{
        {"nothing at all", false, false, false, false, false, "", false, ""},
        {"the window's palette", false, true, false, true, true, "palette", true, "active"},
        {"the screen's own", true, true, true, true, true, "screen", true, "screen"},
    };
    for (const Case& test : cases) {
        // Captured by reference in the callbacks below, so it is declared before the row whose
        // buttons run them.
        QString ran;
        WindowValues values;
        if (test.palette) values.openPalette = [&] { ran = "palette"; };
        if (test.rescanActive) values.rescanActive = [&] { ran = "active"; };
        ScreenHeader header{.title = "T"};
        if (test.onSearch) header.onSearch = [&] { ran = "screen"; };
        if (test.onRescan) header.onRescan = [&] { ran = "screen"; };
        const Row row(header, values);
        auto* search = row.find<QToolButton>("search");
        auto* rescan = row.find<QToolButton>("rescan");
        QVERIFY2(search && rescan, test.name);
        QCOMPARE(search->isEnabled(), test.searchEnabled);
        QCOMPARE(rescan->isEnabled(), test.rescanEnabled);
        search->click();
        QCOMPARE(ran, QString(test.searchRuns));
        // Cleared so that the rescan check cannot pass on what the search left behind.
        ran.clear();
        rescan->click();
        QCOMPARE(ran, QString(test.rescanRuns));
    }
    WindowValues busy;
    busy.scanBusy = true;
    const Row row(ScreenHeader{.title = "T"}, busy);
    QCOMPARE(row.find<QToolButton>("rescan")->toolTip(), QString("A scan is already running"));
}

void InsightChromeTest::longTitlesStayOnOneLine() {
    // Ten thousand wide letters cannot fit 300 pixels, so the label has to shorten them while
    // title() keeps the full text.
    const QString title = QString(10'000, QChar('w'));
    ScreenTitle widget(title);
    widget.resize(300, 40);
    widget.show();
    QCoreApplication::processEvents();
    auto* label = widget.findChild<QLabel*>("screenTitle");
    QVERIFY(label);
    QVERIFY(!label->wordWrap());
    // A size hint that followed the full text would make the toolbar ask for a huge width.
    QVERIFY(widget.sizeHint().width() < 500);
    QVERIFY(label->text().size() < title.size());
    QCOMPARE(widget.title(), title);
    QCOMPARE(label->fontMetrics().boundingRect(label->text()).height() <= label->height() + 1, true);
}

void InsightChromeTest::helpStandsBesideTheTitle() {
    WindowContext context;
    QToolBar bar;
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    // addWidget hands the widgets to the toolbar, which deletes them.
    for (QWidget* widget : ScreenHeader{.title = "iCloud Drive", .help = QString("What is counted.")}.toolbarWidgets(context))
        bar.addWidget(widget);
    bar.resize(1000, 40);
    bar.show();
    QCoreApplication::processEvents();
    auto* title = bar.findChild<ScreenTitle*>();
    QVERIFY(title && title->helpButton());
    // The title must not stretch past its hint, or the help button could drift away from the text.
    // The spare width goes to the middle, which puts the actions beyond 700 of 1,000.
    QVERIFY(title->width() <= title->sizeHint().width());
    auto* label = title->findChild<QLabel*>("screenTitle");
    QCOMPARE(label->text(), QString("iCloud Drive"));
    QVERIFY(bar.findChild<QWidget*>("toolbarActions")->x() > 700);
}

void InsightChromeTest::duplicateProgressShowsBarAndCounts() {
    struct Case {
        Tarnwick::DuplicateProgress progress;
        QString text;
        int maximum;
        int value;
    };
    // The first number is the total and the second the files done. A total of 0 shows no count,
    // even with 7 done. The text repeats the numbers as given, while the bar stays within its
    // range: 12 of 10 gives 10, and -3 of 10 gives 0.
    const std::vector<Case> cases{
        {{0, 0, 0}, "Looking for files of the same size…", 0, -1},
        {{0, 7, 0}, "Looking for files of the same size…", 0, -1},
        {{1'234, 56, 900}, "Comparing 56 of 1,234 files", 1'234, 56},
        {{10, 12, 0}, "Comparing 12 of 10 files", 10, 10},
        {{10, -3, 0}, "Comparing -3 of 10 files", 10, 0},
    };
    // One view takes the cases in turn, so the third also tests the change from spinner to bar.
    DuplicatesCheckingView view;
    auto* bar = view.findChild<QProgressBar*>();
    auto* spinner = view.findChild<Spinner*>();
    auto* text = view.findChild<QLabel*>("duplicatesProgress");
    QVERIFY(bar && spinner && text);
    QVERIFY(bar->maximumWidth() <= DuplicatesCheckingView::maximumBarWidth);
    for (const Case& test : cases) {
        view.setProgress(test.progress);
        QCOMPARE(text->text(), test.text);
        // Below one file to compare the small spinner turns in the bar's place.
        QCOMPARE(spinner->isVisibleTo(&view), test.maximum == 0);
        // isVisibleTo gives an answer for a view that was never shown, where isVisible would be
        // false for both widgets.
        QCOMPARE(bar->isVisibleTo(&view), test.maximum > 0);
        if (test.maximum > 0) {
            QCOMPARE(bar->maximum(), test.maximum);
            QCOMPARE(bar->value(), test.value);
        }
    }
}

void InsightChromeTest::computingPlaceholderSaysSo() {
    InsightComputingView view(InsightKind::largestFiles);
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>()) texts << label->text();
    // Comparing the whole list also shows that the view has no other label.
    QCOMPARE(texts, QStringList{"Working this out…"});
}
