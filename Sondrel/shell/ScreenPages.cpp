#include "Sondrel/shell/ScreenPages.h"

#include "Sondrel/model/ObservedRefresh.h"
#include "Sondrel/shell/AppBundleName.h"
#include "Sondrel/shell/ShellModel.h"
#include "Sondrel/shell/StandInPage.h"
#include "Sondrel/start/LaunchOverviewView.h"

namespace Sondrel {

namespace {

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The name a stand-in shows: the screen's identifier, else its rule and key.
QString standInName(const ScreenChoice& choice) {
    if (!choice.identifier.isEmpty()) return choice.identifier;
    const QString rule = fromView(rawValue(choice.rule));
    return choice.key.isEmpty() ? rule : rule + QStringLiteral(" · ") + choice.key;
}

QString standInTitle(const PageRequest& request) {
    if (request.choice.rule == ScreenRule::forcedState && request.choice.state) return appBundleName();
    return request.model.destinationTitle();
}

QWidget* standIn(const PageRequest& request) {
    return new StandInPage(standInName(request.choice), request.choice.identifier, standInTitle(request));
}

// The Overview and the start screen end the launch interval when first drawn.
QWidget* drawnStandIn(const PageRequest& request) {
    return new StandInPage(standInName(request.choice), request.choice.identifier, standInTitle(request), {},
                           request.onDrawn);
}

// The start screen, over the model's start-screen state; a stand-in when the model gives none.
QWidget* startScreen(const PageRequest& request) {
    auto state = request.model.startScreen();
    if (!state) return drawnStandIn(request);
    ShellModel* model = &request.model;
    LaunchOverviewView::Actions actions{
        .onOpen = [model](const Tarnwick::ScanRoot& root) { model->openSavedScan(root); },
        .onScan = [model](const Tarnwick::ScanRoot& root) { model->scanRoot(root); },
        .onScanFolder = [model] { model->chooseFolderToScan(); },
        .onDrawn = request.onDrawn,
    };
    auto* view = new LaunchOverviewView(std::move(*state), std::move(actions));
    // The page stays while the rule stays: it follows the opening scan, a scan starting and the lists.
    auto* refresher = new ObservedRefresh(view, [view, model] {
        if (auto next = model->startScreen()) view->setState(std::move(*next));
    });
    refresher->refreshNow();
    return view;
}

} // namespace

PageFactory pageFactory(ScreenRule rule) {
    switch (rule) {
    case ScreenRule::overview: return drawnStandIn;
    case ScreenRule::start: return startScreen;
    case ScreenRule::sampleScanning:
    case ScreenRule::info:
    case ScreenRule::scanning:
    case ScreenRule::explore:
    case ScreenRule::insight:
    case ScreenRule::cloud:
    case ScreenRule::photos:
    case ScreenRule::reviewTray:
    case ScreenRule::loading:
    case ScreenRule::destinationState:
    case ScreenRule::forcedState: return standIn;
    }
    return standIn;
}

} // namespace Sondrel
