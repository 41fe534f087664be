#include "Sondrel/shell/ScreenPages.h"

#include "Sondrel/insights/InsightPage.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/shell/AppBundleName.h"
#include "Sondrel/shell/ShellModel.h"
#include "Sondrel/shell/StandInPage.h"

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

// An insight list of the application model; a stand-in where the window has no model.
QWidget* insightPage(const PageRequest& request) {
    AppModel* model = request.model.appModel();
    const Destination destination = request.model.destination();
    const auto* insight = destination.as<Destination::Insight>();
    if (!model || !insight) return standIn(request);
    return new InsightPage(*model, insight->kind);
}

} // namespace

PageFactory pageFactory(ScreenRule rule) {
    switch (rule) {
    case ScreenRule::overview:
    case ScreenRule::start: return drawnStandIn;
    case ScreenRule::sampleScanning:
    case ScreenRule::info:
    case ScreenRule::scanning:
    case ScreenRule::explore:
    case ScreenRule::cloud:
    case ScreenRule::photos:
    case ScreenRule::reviewTray:
    case ScreenRule::loading:
    case ScreenRule::destinationState:
    case ScreenRule::forcedState: return standIn;
    case ScreenRule::insight: return insightPage;
    }
    return standIn;
}

} // namespace Sondrel
