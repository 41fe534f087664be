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

#include "Sondrel/model/ObservedRefresh.h"
#include "Sondrel/shell/AppBundleName.h"
#include "Sondrel/shell/MainWindow.h"
#include "Sondrel/shell/ScreenChrome.h"
#include "Sondrel/shell/ShellModel.h"
#include "Sondrel/shell/StandInPage.h"
#include "Sondrel/shell/Typography.h"
#include "Sondrel/shell/WindowContext.h"

namespace Sondrel {

namespace {

constexpr int minimumContentWidth = 900;
constexpr int minimumContentHeight = 600;

QString stepName(ContentChoice::Step step) {
    switch (step) {
    case ContentChoice::Step::welcome: return QStringLiteral("welcome");
    case ContentChoice::Step::access: return QStringLiteral("access");
    case ContentChoice::Step::extras: return QStringLiteral("extras");
    }
    return {};
}

} // namespace

ApplicationWindow::ApplicationWindow(ShellModel& model, std::function<void()> onDrawn,
                                     std::function<void()> openSettings, QWidget* parent)
    : QMainWindow(parent),
      model_(model),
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
    stack_->setMinimumSize(minimumContentWidth, minimumContentHeight);
    setCentralWidget(stack_);

    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->toggleViewAction()->setEnabled(false);
    toolbarTitle_->setFont(Typography::heading());
    toolbarTitle_->setTextFormat(Qt::PlainText);
    toolbarTitle_->setContentsMargins(8, 0, 8, 0);
    toolbar_->addWidget(toolbarTitle_);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    buildMenus();
    connect(main_, &MainWindow::pageChanged, this, &ApplicationWindow::followPage);
    resize(1200, 760);
}

void ApplicationWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    copy_ = edit->addAction(tr("&Copy"));
    copy_->setShortcut(QKeySequence::Copy);
    connect(copy_, &QAction::triggered, this, [this] { model_.copySelectedNames(); });
    connect(edit, &QMenu::aboutToShow, this, [this] { copy_->setEnabled(model_.canCopy()); });
}

void ApplicationWindow::refreshNow() { refresher_->refreshNow(); }

void ApplicationWindow::refresh() {
    const ContentChoice next = chooseContent(model_.contentInputs());
    if (!hasContent_ || !(next == content_)) showContent(next);
    if (content_.kind == ContentChoice::Kind::main) main_->refreshNow();
    const bool requested = model_.settingsRequested();
    if (requested != lastSettingsRequested_) {
        lastSettingsRequested_ = requested;
        if (isVisible()) openSettingsWhenAsked();
    }
}

void ApplicationWindow::showContent(const ContentChoice& choice) {
    content_ = choice;
    hasContent_ = true;
    if (other_ != nullptr) {
        stack_->removeWidget(other_);
        other_->deleteLater();
        other_ = nullptr;
    }
    switch (choice.kind) {
    case ContentChoice::Kind::main:
        stack_->setCurrentWidget(main_);
        followPage(main_->page());
        return;
    case ContentChoice::Kind::firstRun:
        other_ = new StandInPage(QStringLiteral("firstRun · ") + stepName(choice.step), choice.identifier,
                                 appBundleName(),
                                 {{tr("Finish"), [this] { model_.finishOnboarding(); }},
                                  {tr("Choose Folder…"), [this] { model_.chooseFolderToScan(); }}});
        break;
    case ContentChoice::Kind::settings:
        other_ = new StandInPage(QStringLiteral("settings · general"), choice.identifier, tr("Settings"));
        break;
    }
    if (other_->objectName().isEmpty()) other_->setObjectName(QStringLiteral("firstRun"));
    stack_->addWidget(other_);
    stack_->setCurrentWidget(other_);
    followPage(other_);
}

void ApplicationWindow::followPage(QWidget* page) {
    if (content_.kind == ContentChoice::Kind::main && page != main_->page()) return;
    for (QAction* action : pageActions_) {
        toolbar_->removeAction(action);
        action->deleteLater();
    }
    pageActions_.clear();
    auto* chrome = dynamic_cast<ScreenChrome*>(page);
    const QString title = chrome != nullptr ? chrome->screenTitle() : appBundleName();
    toolbarTitle_->setText(title);
    toolbarTitle_->setToolTip(chrome != nullptr ? chrome->screenHelp() : QString());
    setWindowTitle(title);
    if (chrome == nullptr) return;
    chrome->onTitleChanged = [this, page = QPointer<QWidget>(page), chrome] {
        if (page == nullptr || (content_.kind == ContentChoice::Kind::main && page != main_->page())) return;
        toolbarTitle_->setText(chrome->screenTitle());
        setWindowTitle(chrome->screenTitle());
    };
    for (QWidget* widget : chrome->toolbarWidgets()) pageActions_.push_back(toolbar_->addWidget(widget));
}

void ApplicationWindow::openSettingsWhenAsked() {
    if (!model_.settingsRequested()) return;
    model_.setSettingsRequested(false);
    lastSettingsRequested_ = false;
    activateWindow();
    raise();
    if (openSettings_) openSettings_();
}

std::vector<std::string> ApplicationWindow::droppedPaths(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty()) paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    }
    return paths;
}

bool ApplicationWindow::drop(const QList<QUrl>& urls) {
    const std::vector<std::string> paths = droppedPaths(urls);
    return !paths.empty() && model_.openPaths(paths);
}

void ApplicationWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ApplicationWindow::dropEvent(QDropEvent* event) {
    if (drop(event->mimeData()->urls())) event->acceptProposedAction();
    else event->ignore();
}

void ApplicationWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
}

void ApplicationWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    openSettingsWhenAsked();
}

} // namespace Sondrel
