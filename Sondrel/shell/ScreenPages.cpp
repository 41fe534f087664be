#include "Sondrel/shell/ScreenPages.h"

#include "Sondrel/explore/ExplorePage.h"
#include "Sondrel/explore/InfoScreen.h"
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

QWidget* infoPage(const PageRequest& request) {
    auto* page = new InfoScreen(InfoPanelModel::sample(), false, standInTitle(request));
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

} // namespace

PageFactory pageFactory(ScreenRule rule) {
    switch (rule) {
    case ScreenRule::overview:
    case ScreenRule::start: return drawnStandIn;
    case ScreenRule::info: return infoPage;
    case ScreenRule::explore: return explorePage;
    case ScreenRule::sampleScanning:
    case ScreenRule::scanning:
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
