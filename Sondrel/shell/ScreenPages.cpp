#include "Sondrel/shell/ScreenPages.h"

#include <QVBoxLayout>

#include "Sondrel/explore/InfoPanel.h"
#include "Sondrel/model/ScreenID.h"
#include "Sondrel/scanning/EmptyStateView.h"
#include "Sondrel/scanning/FakeScanDriver.h"
#include "Sondrel/scanning/ScanningView.h"
#include "Sondrel/shell/AppBundleName.h"
#include "Sondrel/shell/ShellModel.h"
#include "Sondrel/shell/StandInPage.h"
#include "Sondrel/shell/HeaderPage.h"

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
    auto* page = new StandInPage(standInName(request.choice), request.choice.identifier, standInTitle(request));
    page->setShowsToolbarRow(true);
    return page;
}

// The Overview and the start screen end the launch interval when first drawn.
QWidget* drawnStandIn(const PageRequest& request) {
    auto* page = new StandInPage(standInName(request.choice), request.choice.identifier, standInTitle(request), {},
                                 request.onDrawn);
    page->setShowsToolbarRow(true);
    return page;
}

// A forced scanning screen: the sample scan, whole drive or one folder.
QWidget* sampleScanning(const PageRequest& request) {
    return new SampleScanningScreen(request.inputs.forced == ScreenID::scanning);
}

// The running scan. A finished tile opens Explore on what was found so far.
QWidget* scanning(const PageRequest& request) {
    ScanningViewModel* scan = request.model.scanningModel();
    if (scan == nullptr) return standIn(request);
    ShellModel* model = &request.model;
    return new ScanningView(scan, [model](const Tarnwick::TreePreview::Item& item) { model->exploreWhileScanning(item.path); });
}

// The model's empty state for the destination: its button acts, and a scan running before any is
// saved shows its progress under it.
QWidget* destinationState(const PageRequest& request) {
    if (!request.choice.state) return standIn(request);
    const EmptyStateKind kind = *request.choice.state;
    ScanningViewModel* scan =
        kind.kind() == EmptyStateKind::Case::availableAfterScan ? request.model.scanningModel() : nullptr;
    auto* view = new EmptyStateView(kind, request.model.emptyStateAction(kind), scan, request.model.emptyStateBusyText(kind));
    return new HeaderPage(ScreenHeader{.title = request.model.destinationTitle()}, view);
}

// A forced Info screen: the sample item's Info panel, centred.
QWidget* info(const PageRequest& request) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* panel = new InfoPanel(page);
    panel->setModel(InfoPanelModel::sample(), request.model.useBinaryUnits());
    layout->addWidget(panel, 0, Qt::AlignCenter);
    return new HeaderPage(ScreenHeader{.title = appBundleName()}, page);
}

// A forced state screen: the state under the application's name; its button does nothing.
QWidget* forcedState(const PageRequest& request) {
    if (!request.choice.state) return standIn(request);
    auto* view = new EmptyStateView(*request.choice.state, [] {}, nullptr, std::nullopt);
    return new HeaderPage(ScreenHeader{.title = appBundleName()}, view);
}

} // namespace

PageFactory pageFactory(ScreenRule rule) {
    switch (rule) {
    case ScreenRule::overview:
    case ScreenRule::start: return drawnStandIn;
    case ScreenRule::sampleScanning: return sampleScanning;
    case ScreenRule::scanning: return scanning;
    case ScreenRule::destinationState: return destinationState;
    case ScreenRule::forcedState: return forcedState;
    case ScreenRule::info: return info;
    case ScreenRule::explore:
    case ScreenRule::insight:
    case ScreenRule::cloud:
    case ScreenRule::photos:
    case ScreenRule::reviewTray:
    case ScreenRule::loading: return standIn;
    }
    return standIn;
}

} // namespace Sondrel
