/*
 * Runs the main application window: it picks the content from the model and keeps the toolbar,
 * title, menus and overlays in step with it. Control comes in through refresh(), which
 * ObservedRefresh runs; it asks chooseContent what to show, has showContent swap the page when the
 * answer differs from content_, then passes model state on to the parts. followPage rebuilds the
 * toolbar for the page it is given, and shownPage_ remembers that page so that followContext can
 * build its header again. The main window stays in the stack throughout, while the flow or
 * settings page in other_ is made for one choice and dropped at the next.
 */
#include "Sondrel/shell/ApplicationWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStackedWidget>
#include <QPointer>
#include <QToolBar>

#include "Ellesmoor/GuardedFolderTable.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/onboarding/AccessStepModel.h"
#include "Sondrel/onboarding/view/HelpWindow.h"
#include "Sondrel/onboarding/view/OnboardingFlow.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/AppMenuBar.h"
#include "Sondrel/shell/MainWindow.h"
#include "Sondrel/shell/kit/ScreenChrome.h"
#include "Sondrel/shell/SettingsPage.h"
#include "Sondrel/shell/SettingsWindow.h"
#include "Sondrel/shell/ShellModel.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/state/WindowContext.h"
#include "Sondrel/shell/WindowOverlays.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

constexpr int minimumContentWidth = 900;
constexpr int minimumContentHeight = 600;

} // namespace

// The members are built in the order the header declares them, and main_ depends on it: it takes
// context_ and the member onDrawn_, because the parameter of that name has been moved from by
// then.
ApplicationWindow::ApplicationWindow(ShellModel& model, std::function<void()> onDrawn,
                                     std::function<void()> openSettings, QWidget* parent)
    : QMainWindow(parent),
      model_(model),
      ownAccess_(AccessStepModel::makeInert()),
      access_(ownAccess_.get()),
      onDrawn_(std::move(onDrawn)),
      openSettings_(std::move(openSettings)),
      context_(new WindowContext(this)),
      refresher_(new ObservedRefresh(this, [this] { refresh(); })),
      stack_(new QStackedWidget(this)),
      main_(new MainWindow(model, *context_, onDrawn_)),
      toolbar_(new QToolBar(this)),
      toolbarTitle_(new QLabel) {
    setObjectName(QStringLiteral("applicationWindow"));
    setWindowTitle(appBundleName());
    setAcceptDrops(true);
    stack_->addWidget(main_);
    // The minimum is set on the stack, so the menu bar and toolbar come on top of the 900 by 600.
    stack_->setMinimumSize(minimumContentWidth, minimumContentHeight);
    setCentralWidget(stack_);

    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // QMainWindow's context menu offers this action for hiding a toolbar; disabled, it cannot be
    // chosen there.
    toolbar_->toggleViewAction()->setEnabled(false);
    toolbarTitle_->setFont(Typography::heading());
    toolbarTitle_->setTextFormat(Qt::PlainText);
    toolbarTitle_->setContentsMargins(8, 0, 8, 0);
    // A widget in a QToolBar is shown and hidden through its action, so followPage needs this one
    // kept.
    titleAction_ = toolbar_->addWidget(toolbarTitle_);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    overlays_ = new WindowOverlays(model_, this, stack_);
    // The model holds this function, so it watches the overlays through a QPointer instead of
    // trusting them to be there.
    model_.setUnreadableItemsPresenter(
        [overlays = QPointer<WindowOverlays>(overlays_)](const UnreadableItemsSheet::Content& content) {
            if (overlays) overlays->showUnreadable(content);
        });
    // Makes a first menu bar without commands, because refresh() and copyAction() use menus_
    // without a null check.
    setCommands(nullptr);
    connect(main_, &MainWindow::pageChanged, this, &ApplicationWindow::followPage);
    connect(context_, &WindowContext::changed, this, &ApplicationWindow::followContext);
    resize(1200, 760);
}

ApplicationWindow::~ApplicationWindow() {
    // The settings on show may be of the window's own model, and the flow may poll the access model:
    // both go before what they use.
    model_.setUnreadableItemsPresenter({});
    // Left to Qt, child widgets would go in the base class destructor, after members such as
    // ownSettings_ and ownAccess_ have already been destroyed. Deleting them here keeps the order
    // right, and a null pointer does no harm.
    delete settings_.data();
    delete other_;
}

// access_ is read when makeFlow builds a flow, so a flow already on show keeps the model it was
// given.
void ApplicationWindow::setAccessStep(AccessStepModel* access) { access_ = access != nullptr ? access : ownAccess_.get(); }

OnboardingFlow* ApplicationWindow::onboardingFlow() const {
    return content_.kind == ContentChoice::Kind::firstRun ? qobject_cast<OnboardingFlow*>(other_) : nullptr;
}

// Deletes the previous AppMenuBar, so a reference taken from menus() must not be kept across this
// call. The bar is emptied first, and the new object fills it again.
void ApplicationWindow::setCommands(const MenuCommandSource* commands) {
    menuBar()->clear();
    delete menus_;
    menus_ = new AppMenuBar(menuBar(), commands, model_,
                            {.quit = [] { QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection); },
                             .copy = [this] { model_.copySelectedNames(); },
                             .canCopy = [this] { return model_.canCopy(); },
                             .openHelp = [this] { openHelp(); },
                             .openSettings = [this] { openSettings(); }});
}

QAction* ApplicationWindow::copyAction() const { return menus_->copyAction(); }

void ApplicationWindow::refreshNow() { refresher_->refreshNow(); }

// The content is settled first, since the steps after it depend on content_.
void ApplicationWindow::refresh() {
    const ContentChoice next = chooseContent(model_.contentInputs());
    // A default ContentChoice equals the plain main choice, so without hasContent_ a first answer
    // of main would look unchanged and showContent would not run. The comparison covers step and
    // identifier too: going from welcome to access makes a new flow.
    if (!hasContent_ || !(next == content_)) showContent(next);
    if (content_.kind == ContentChoice::Kind::main) main_->refreshNow();
    if (OnboardingFlow* flow = onboardingFlow()) flow->setDriveName(model_.startupDiskName());
    overlays_->refresh();
    menus_->refreshEnabled();
    // Acts on a change of the request, not on its value. A request made while the window is hidden
    // stays in the model until showEvent picks it up. The new value is stored before the call
    // because openSettingsWhenAsked puts it back to false; storing it afterwards would hide the
    // next request.
    const bool requested = model_.settingsRequested();
    if (requested != lastSettingsRequested_) {
        lastSettingsRequested_ = requested;
        if (isVisible()) openSettingsWhenAsked();
    }
}

void ApplicationWindow::showContent(const ContentChoice& choice) {
    // Set before anything else, as followPage reads the kind from content_.
    content_ = choice;
    hasContent_ = true;
    if (other_ != nullptr) {
        stack_->removeWidget(other_);
        // removeWidget does not delete the page. Deletion waits for the event loop, since a
        // callback of the page itself, such as the flow's onFinish, may have led here.
        other_->deleteLater();
        other_ = nullptr;
    }
    switch (choice.kind) {
    case ContentChoice::Kind::main:
        stack_->setCurrentWidget(main_);
        followPage(main_->page());
        return;
    case ContentChoice::Kind::firstRun:
        other_ = makeFlow(choice);
        break;
    case ContentChoice::Kind::settings: other_ = new SettingsPage(settingsModel(), choice.identifier); break;
    }
    // A forced flow was already named after its screen in makeFlow, so this name goes to a widget
    // that still has none.
    if (other_->objectName().isEmpty()) other_->setObjectName(QStringLiteral("firstRun"));
    stack_->addWidget(other_);
    stack_->setCurrentWidget(other_);
    followPage(other_);
}

QWidget* ApplicationWindow::makeFlow(const ContentChoice& choice) {
    // Indexed by the number of ContentChoice::Step, so both must keep the same order: Step::extras
    // is 2 and picks the third entry.
    static constexpr OnboardingStep steps[] = {OnboardingStep::welcome, OnboardingStep::access, OnboardingStep::extras};
    // True when the launch forces this very screen; accessStepRequested alone does not count, and
    // with nothing forced the comparison is false.
    const bool accessForced = model_.contentInputs().forced == ScreenID::onboardingAccess;
    // A program made without an update address has no updater: the extras step says it never checks.
    const AppModel* app = model_.appModel();
    auto* flow = new OnboardingFlow({
        .settings = model_.settingsBinding(),
        .access = access_,
        .driveName = model_.startupDiskName(),
        .onFinish = [this] { model_.finishOnboarding(); },
        .onChooseFolder = [this] { model_.chooseFolderToScan(); },
        .start = steps[static_cast<int>(choice.step)],
        .shown = OnboardingFlow::shownSteps(Ellesmoor::GuardedFolderTable::forLinux().grantExists, accessForced),
        .photosAlert = &PhotosAlert::present,
        .wording = PlatformWording::linux(),
        .checksForUpdates = app != nullptr && app->updater != nullptr,
    });
    if (!choice.identifier.isEmpty()) {
        flow->setObjectName(choice.identifier);
        flow->setAccessibleName(choice.identifier);
    }
    return flow;
}

// Rebuilds the toolbar and window title for a page. A page with a header fills the toolbar through
// showHeader; one without gets the title label followed by its own widgets; one that is no
// ScreenChrome gets just the application's name.
void ApplicationWindow::followPage(QWidget* page) {
    // While the main window is on show, a page that is not its current one is ignored.
    if (content_.kind == ContentChoice::Kind::main && page != main_->page()) return;
    shownPage_ = page;
    // QToolBar::addWidget hands the widget to its action, so it dies with the action. A page
    // therefore has to supply new widgets at each call, not the ones it gave before.
    for (QAction* action : pageActions_) {
        toolbar_->removeAction(action);
        action->deleteLater();
    }
    pageActions_.clear();
    auto* chrome = dynamic_cast<ScreenChrome*>(page);
    const std::optional<ScreenHeader> header = chrome != nullptr ? chrome->screenHeader() : std::nullopt;
    const QString title = header ? header->title : chrome != nullptr ? chrome->screenTitle() : appBundleName();
    setWindowTitle(title);
    titleAction_->setVisible(!header);
    if (header) {
        showHeader(*header);
        return;
    }
    toolbarTitle_->setText(title);
    toolbarTitle_->setToolTip(chrome != nullptr ? plainTipText(chrome->screenHelp()) : QString());
    if (chrome == nullptr) return;
    // page and chrome are the same object seen through two base classes, so the QPointer guards
    // both. The second test keeps a page the main window has left from changing the title.
    chrome->onTitleChanged = [this, page = QPointer<QWidget>(page), chrome] {
        if (page == nullptr || (content_.kind == ContentChoice::Kind::main && page != main_->page())) return;
        toolbarTitle_->setText(chrome->screenTitle());
        setWindowTitle(chrome->screenTitle());
    };
    for (QWidget* widget : chrome->toolbarWidgets()) pageActions_.push_back(toolbar_->addWidget(widget));
}

void ApplicationWindow::showHeader(const ScreenHeader& header) {
    for (QWidget* widget : header.toolbarWidgets(*context_)) pageActions_.push_back(toolbar_->addWidget(widget));
}

// Reacts when rescanActive becomes set or unset, not to other context changes, which would replace
// the toolbar's widgets for nothing.
void ApplicationWindow::followContext() {
    // The header's Rescan falls back to the window's rescan action, which the row is made with.
    const bool hasRescan = static_cast<bool>(context_->values().rescanActive);
    if (hasRescan == hadRescanActive_) return;
    hadRescanActive_ = hasRescan;
    auto* chrome = dynamic_cast<ScreenChrome*>(shownPage_.data());
    // Pages without a header take nothing from the context, so their toolbar is left alone.
    if (chrome != nullptr && chrome->screenHeader()) followPage(shownPage_);
}

void ApplicationWindow::openSettingsWhenAsked() {
    if (!model_.settingsRequested()) return;
    // Both flags are cleared before the window opens, so a refresh that comes during opening does
    // not find the same request again.
    model_.setSettingsRequested(false);
    lastSettingsRequested_ = false;
    activateWindow();
    raise();
    openSettings();
}

void ApplicationWindow::openSettings() {
    if (openSettings_) openSettings_();
    else SettingsWindow::showOne(settings_, settingsModel(), this);
}

void ApplicationWindow::openHelp() { HelpWindow::showOne(help_, this); }

HelpWindow* ApplicationWindow::helpWindow() const { return help_; }

SettingsWindow* ApplicationWindow::settingsWindow() const { return settings_; }

AppModel& ApplicationWindow::settingsModel() {
    if (AppModel* model = model_.appModel()) return *model;
    // Made at first need and then kept, so the settings shown from it keep one model for the
    // window's life.
    if (!ownSettings_) ownSettings_ = std::make_unique<AppModel>(nullptr);
    return *ownSettings_;
}

std::vector<std::string> ApplicationWindow::droppedPaths(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding straight
        // to bytes keeps file names that are not valid UTF-8. "/tmp/a%20b" becomes "/tmp/a b", and
        // "%FF" becomes the single byte 0xFF.
        const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty()) paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    }
    return paths;
}

bool ApplicationWindow::drop(const QList<QUrl>& urls) {
    const std::vector<std::string> paths = droppedPaths(urls);
    // With no local path among the URLs the model is not called and the result is false.
    return !paths.empty() && model_.openPaths(paths);
}

void ApplicationWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Tests for URLs of any kind; whether they are usable is settled in dropEvent, so a web link
    // may enter but is then ignored.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ApplicationWindow::dropEvent(QDropEvent* event) {
    if (drop(event->mimeData()->urls())) event->acceptProposedAction();
    else event->ignore();
}

void ApplicationWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing this window ends the program even if the help or settings window is open. The quit
    // is queued so that the close event finishes first.
    QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
}

void ApplicationWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    overlays_->place();
}

void ApplicationWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    openSettingsWhenAsked();
}

} // namespace Sondrel
