/*
 * Builds the two columns once and then keeps them in step with the model. A refresh publishes the
 * window values to the context, updates the sidebar and the strip, and asks chooseScreen() what to
 * show; showPage() then swaps the page if that answer is new. The sidebar and the strip call back
 * into the model and don't touch the pages themselves.
 */
#include "Sondrel/shell/MainWindow.h"

#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/shell/ScreenPages.h"
#include "Sondrel/shell/ShellModel.h"
#include "Sondrel/shell/SidebarView.h"
#include "Sondrel/shell/TopStrip.h"
#include "Sondrel/shell/state/WindowContext.h"

namespace Sondrel {

MainWindow::MainWindow(ShellModel& model, WindowContext& context, std::function<void()> onDrawn, QWidget* parent)
    : QWidget(parent),
      model_(model),
      context_(context),
      onDrawn_(std::move(onDrawn)),
      refresher_(new ObservedRefresh(this, [this] { refresh(); })),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      sidebar_(new SidebarView([this](const Destination& destination) { model_.navigate(destination); })),
      strip_(new TopStrip([this] { model_.showRunningScan(); })),
      pages_(new QStackedWidget) {
    setObjectName(QStringLiteral("mainWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("detailColumn"));
    // Filled with the window colour it inherits: one set here would outlive a switch between light and
    // dark, and every page below would take the old appearance's for its own.
    detail->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout hands the strip and the pages to `detail`, and the splitter takes the sidebar and
    // `detail`, so the widgets made without a parent end up owned by this window.
    column->addWidget(strip_);
    column->addWidget(pages_, 1);
    strip_->hide();

    splitter_->addWidget(sidebar_);
    splitter_->addWidget(detail);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(1);
    // Extra width goes to the detail column; the sidebar keeps its own when the window grows.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({SidebarView::idealWidth, 950});
}

void MainWindow::refreshNow() { refresher_->refreshNow(); }

void MainWindow::refresh() {
    WindowValues values = model_.windowValues();
    values.scanMenu = model_.scanMenu();
    // An action already in the window values wins; the model's rescanAction() only fills a gap.
    if (!values.rescanActive) values.rescanActive = model_.rescanAction();
    context_.publish(std::move(values));
    const Destination destination = model_.destination();
    sidebar_->show(SidebarSection::sections(model_.sidebarInputs()), destination);
    if (model_.stripShown()) {
        strip_->setLines(model_.stripLines());
        strip_->show();
    } else {
        strip_->hide();
    }
    const ScreenInputs inputs = model_.screenInputs();
    const ScreenChoice next = chooseScreen(inputs);
    // The key counts as well as the rule, so two screens under one rule still get separate pages.
    // hasChoice_ forces the first page, when the default choice_ could match by chance.
    if (!hasChoice_ || next.rule != choice_.rule || next.key != choice_.key) showPage(next, inputs);
}

void MainWindow::showPage(const ScreenChoice& choice, const ScreenInputs& inputs) {
    // Stored first, because the request is built from choice_ and takeLaunchFocus() reads its
    // rule.
    choice_ = choice;
    hasChoice_ = true;
    const PageRequest request{choice_, inputs, model_, context_, onDrawn_};
    QWidget* next = pageFactory(choice_.rule)(request);
    if (!choice_.identifier.isEmpty()) {
        next->setObjectName(choice_.identifier);
        next->setAccessibleName(choice_.identifier);
    }
    pages_->addWidget(next);
    // The new page is on show before the old one leaves the stack, so nothing else appears in
    // between.
    pages_->setCurrentWidget(next);
    if (page_ != nullptr) {
        pages_->removeWidget(page_);
        // Deferred to the event loop, so code of the old page that is still on the call stack can
        // finish.
        page_->deleteLater();
    }
    page_ = next;
    takeLaunchFocus();
    emit pageChanged(page_);
}

void MainWindow::takeLaunchFocus() {
    // A loading page leaves the flag set; the first page of another rule clears it for good,
    // whether or not it takes the focus.
    if (!launchFocusPending_ || choice_.rule == ScreenRule::loading) return;
    launchFocusPending_ = false;
    // The window would hand the keyboard to the first column that takes it, the sidebar, which keeps
    // Return for its own rows: the start screen's Return would open nothing.
    if (choice_.rule == ScreenRule::start) page_->setFocus(Qt::OtherFocusReason);
}

} // namespace Sondrel
