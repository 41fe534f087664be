#include "Sondrel/shell/ScreenPages.h"

#include "Sondrel/model/ScreenID.h"

#include <algorithm>

#include <QPointer>
#include <QTimer>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/scanning/view/EmptyStateView.h"
#include "Sondrel/scanning/view/FakeScanDriver.h"
#include "Sondrel/scanning/view/ScanningView.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/explore/view/ExplorePage.h"
#include "Sondrel/explore/view/InfoScreen.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/overview/view/CloudView.h"
#include "Sondrel/overview/view/OverviewView.h"
#include "Sondrel/model/PhotosCoordinator.h"
#include "Sondrel/overview/view/PhotosView.h"
#include "Sondrel/overview/SampleOverview.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/ShellModel.h"
#include "Sondrel/shell/DestinationPlaceholder.h"
#include "Sondrel/shell/InsightScreen.h"
#include "Sondrel/shell/OverviewSkeleton.h"
#include "Sondrel/shell/PlaceholderScreen.h"
#include "Sondrel/shell/HeaderPage.h"
#include "Sondrel/shell/state/WindowContext.h"
#include "Sondrel/start/view/LaunchOverviewView.h"
#include "Sondrel/tray/view/ReviewTrayView.h"

namespace Sondrel {

namespace {

QString pageTitle(const PageRequest& request) {
    if (request.choice.rule == ScreenRule::forcedState && request.choice.state) return appBundleName();
    return request.model.destinationTitle();
}

// What a rule's screen falls back to when the model cannot give it what it needs, as the window's last
// rules would choose: the forced screen named, else the destination named.
// It carries the identifier of the rule that asked for it.
QWidget* placeholder(const PageRequest& request) {
    QWidget* page = request.inputs.forced
                        ? static_cast<QWidget*>(new PlaceholderScreen(*request.inputs.forced, appBundleName()))
                        : new DestinationPlaceholder(request.inputs.destination, request.model.destinationTitle());
    if (!request.choice.identifier.isEmpty()) page->setObjectName(request.choice.identifier);
    return page;
}

// The live map's tiles pulse unless the desktop asks for less motion.
void followReduceMotion(ScanningView* view, WindowContext& context) {
    view->setReduceMotion(context.reduceMotion());
    QObject::connect(&context, &WindowContext::reduceMotionChanged, view, &ScanningView::setReduceMotion);
}

// A forced scanning screen: the sample scan, whole drive or one folder.
QWidget* sampleScanning(const PageRequest& request) {
    auto* screen = new SampleScanningScreen(request.inputs.forced == ScreenID::scanning);
    followReduceMotion(screen->view(), request.context);
    return screen;
}

// The running scan. A finished tile opens Explore on what was found so far.
QWidget* scanning(const PageRequest& request) {
    ScanningViewModel* scan = request.model.scanningModel();
    if (scan == nullptr) return placeholder(request);
    ShellModel* model = &request.model;
    auto* view = new ScanningView(scan, [model](const Tarnwick::TreePreview::Item& item) { model->exploreWhileScanning(item.path); });
    followReduceMotion(view, request.context);
    return view;
}

// The start screen, over the model's start-screen state; a placeholder when the model gives none.
QWidget* startScreen(const PageRequest& request) {
    auto state = request.model.startScreen();
    if (!state) return placeholder(request);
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

QWidget* insightScreen(const PageRequest& request) {
    AppModel* model = request.model.appModel();
    const auto* insight = request.inputs.destination.as<Destination::Insight>();
    if (!model || !insight) return placeholder(request);
    auto* screen = new InsightScreen(*model, insight->kind);
    if (!request.choice.identifier.isEmpty()) screen->setObjectName(request.choice.identifier);
    return screen;
}

QWidget* loadingScreen(const PageRequest&) { return new OverviewSkeleton; }

// The model's empty state for the destination: its button acts, and a scan running before any is
// saved shows its progress under it. A destination with no screen and no state names itself.
QWidget* destinationState(const PageRequest& request) {
    if (!request.choice.state)
        return new DestinationPlaceholder(request.inputs.destination, request.model.destinationTitle());
    const EmptyStateKind kind = *request.choice.state;
    ScanningViewModel* scan =
        kind.kind() == EmptyStateKind::Case::availableAfterScan ? request.model.scanningModel() : nullptr;
    auto* view = new EmptyStateView(kind, request.model.emptyStateAction(kind), scan, request.model.emptyStateBusyText(kind));
    return new HeaderPage(ScreenHeader{.title = request.model.destinationTitle()}, view);
}

// A forced state screen: the state under the application's name, its button doing nothing; a forced
// screen with no state is a placeholder.
QWidget* forcedState(const PageRequest& request) {
    if (request.choice.state) {
        auto* view = new EmptyStateView(*request.choice.state, [] {}, nullptr, std::nullopt);
        return new HeaderPage(ScreenHeader{.title = appBundleName()}, view);
    }
    return placeholder(request);
}

QWidget* infoPage(const PageRequest& request) {
    auto* page = new InfoScreen(InfoPanelModel::sample(), request.model.useBinaryUnits(), pageTitle(request));
    if (!request.choice.identifier.isEmpty()) page->setObjectName(request.choice.identifier);
    return page;
}

QWidget* explorePage(const PageRequest& request) {
    std::optional<std::string> path;
    const Destination destination = request.model.destination();
    if (const auto* explore = destination.as<Destination::Explore>()) path = explore->path;
    ShellModel* model = &request.model;
    auto* page = new ExplorePage([model] { return model->exploreInputs(); }, std::move(path), &request.context);
    page->setObjectName(request.choice.identifier.isEmpty() ? QStringLiteral("explore") : request.choice.identifier);
    return page;
}

// The Overview's actions over the application model. Rescan is left to the header, which falls back
// to the window's rescan of the open scan: the same action, and always the current one.
OverviewView::Actions overviewActions(ShellModel* shell, AppModel* app, std::function<void()> onDrawn) {
    OverviewView::Actions actions;
    actions.open = [shell](const Destination& destination) { shell->navigate(destination); };
    actions.clock = app != nullptr && app->clock ? app->clock : OverviewView::Clock(&SampleOverview::now);
    actions.offlineNote = shell->offlineNote();
    actions.onDrawn = std::move(onDrawn);
    if (app == nullptr) return actions;
    const QPointer<AppModel> held(app);
    // Switching needs a second saved scan to switch to.
    if (app->savedScans().size() >= 2) {
        for (const Tarnwick::SavedScanSummary& summary : app->savedScans())
            actions.picker.push_back({summary.root, displayText(app->displayName(summary.root))});
    }
    actions.onPick = [held](const Tarnwick::ScanRoot& root) {
        // Opened on the next turn, after the menu that asked for it has closed.
        QTimer::singleShot(0, held.data(), [held, root] {
            if (!held) return;
            const auto& saved = held->savedScans();
            const auto summary = std::ranges::find(saved, root, &Tarnwick::SavedScanSummary::root);
            if (summary != saved.end()) held->openSavedScan(*summary, false);
        });
    };
    if (const ScanCoordinator* scanner = app->scanner()) {
        if (!scanner->isScanning()) actions.onScanFolder = [shell] { shell->chooseFolderToScan(); };
        // There is no access grant to turn on here: the fix is the list of what could not be read.
        actions.onFixUnreadable = [shell] { shell->showUnreadableItems(); };
    }
    if (app->insights() != nullptr) {
        actions.onCheckDuplicates = [held] {
            if (held && held->insights() != nullptr) held->insights()->checkDuplicates(std::nullopt);
        };
    }
    return actions;
}

// The Overview of the application model's shown scan; the sample Overview while the window runs over
// plain values.
QWidget* overviewPage(const PageRequest& request) {
    AppModel* app = request.model.appModel();
    OverviewViewModel* model = app != nullptr ? app->overviewModel() : nullptr;
    std::unique_ptr<OverviewViewModel> sample;
    if (model == nullptr) {
        sample = SampleOverview::model(false);
        model = sample.get();
    }
    ShellModel* shell = &request.model;
    auto* view = new OverviewView(model, overviewActions(shell, app, request.onDrawn));
    if (!request.choice.identifier.isEmpty()) view->setObjectName(request.choice.identifier);
    if (sample) {
        sample.release()->setParent(view);
        return view;
    }
    // The model makes a new Overview model whenever the cards, the totals or the units change (the
    // insight passes end after the screen is shown), and the saved scans and a running scan change
    // the header's buttons: the page follows both.
    const QPointer<AppModel> held(app);
    auto* refresher = new ObservedRefresh(view, [view, held, shell, onDrawn = request.onDrawn] {
        if (!held) return;
        view->setActions(overviewActions(shell, held.data(), onDrawn));
        view->setModel(held->overviewModel());
    });
    refresher->refreshNow();
    return view;
}

// The destination's cloud location with its figures in the shown scan, when the scan holds it.
QWidget* cloudPage(const PageRequest& request) {
    const auto* cloud = std::get_if<Destination::Cloud>(&request.inputs.destination.value);
    if (cloud == nullptr) return placeholder(request);
    AppModel* app = request.model.appModel();
    const std::vector<Tarnwick::CloudSummary> summaries = app != nullptr ? app->cloud() : SampleOverview::cloud();
    std::optional<Tarnwick::CloudSummary> summary;
    for (const Tarnwick::CloudSummary& candidate : summaries) {
        if (candidate.location == cloud->location) {
            summary = candidate;
            break;
        }
    }
    const bool binary = app != nullptr && app->settings().useBinaryUnits;
    ShellModel* shell = &request.model;
    auto* view = new CloudView(cloud->location, summary, binary,
                               [shell](const Destination& destination) { shell->navigate(destination); });
    if (!request.choice.identifier.isEmpty()) view->setObjectName(request.choice.identifier);
    return view;
}

// The Photos estimate as the coordinator's phase says; the page follows every change of the phase.
QWidget* photosPage(const PageRequest& request) {
    AppModel* app = request.model.appModel();
    PhotosCoordinator* photos = app != nullptr ? app->photos() : nullptr;
    if (photos == nullptr) return placeholder(request);
    ShellModel* shell = &request.model;
    auto* page = new PhotosView(photos->phase(), app->settings().useBinaryUnits,
                                [shell] { shell->setSettingsRequested(true); });
    if (!request.choice.identifier.isEmpty()) page->setObjectName(request.choice.identifier);
    const QPointer<PhotosCoordinator> coordinator(photos);
    const QPointer<AppModel> model(app);
    QObject::connect(&photos->observation, &ObservationRegistrar::changed, page, [page, coordinator, model] {
        if (coordinator && model) page->setPhase(coordinator->phase(), model->settings().useBinaryUnits);
    });
    return page;
}

// The Review Tray over the application model. A window over plain values gets a tray of its own over
// the sample scan, filled as a sample launch on the tray fills it.
QWidget* reviewTrayPage(const PageRequest& request) {
    AppModel* app = request.model.appModel();
    std::unique_ptr<AppModel> sample;
    if (app == nullptr) {
        sample = AppModel::makeSample(false, false);
        if (request.inputs.forced == ScreenID::reviewTray) sample->prefillTrayForLaunchScreen();
        app = sample.get();
    }
    auto* view = new ReviewTrayView(*app);
    if (!request.choice.identifier.isEmpty()) view->setObjectName(request.choice.identifier);
    if (sample) sample.release()->setParent(view);
    return view;
}

} // namespace

PageFactory pageFactory(ScreenRule rule) {
    switch (rule) {
    case ScreenRule::overview: return overviewPage;
    case ScreenRule::start: return startScreen;
    case ScreenRule::info: return infoPage;
    case ScreenRule::explore: return explorePage;
    case ScreenRule::cloud: return cloudPage;
    case ScreenRule::photos: return photosPage;
    case ScreenRule::sampleScanning: return sampleScanning;
    case ScreenRule::scanning: return scanning;
    case ScreenRule::reviewTray: return reviewTrayPage;
    case ScreenRule::insight: return insightScreen;
    case ScreenRule::loading: return loadingScreen;
    case ScreenRule::destinationState: return destinationState;
    case ScreenRule::forcedState: return forcedState;
    }
    return placeholder;
}

} // namespace Sondrel
