/*
 * Passes the application's yes or no on to the checker as a permission or a refusal.
 */
#include "Sondrel/onboarding/UpdaterBridge.h"

#include <QCoreApplication>

namespace Sondrel {

UpdaterBridge::UpdaterBridge(UpdateChecker::Settings settings, UpdatePresenter& presenter)
    : checker_(std::move(settings), presenter) {
    checker_.setDelegate([this] { return mayPerformCheck(); });
}

std::optional<UpdateRefusal> UpdaterBridge::mayPerformCheck() const {
    // An unset function is tested first, since calling an empty std::function throws; it counts as
    // a refusal.
    if (mayCheck_ && mayCheck_()) return std::nullopt;
    return UpdateRefusal{QString::fromLatin1(errorDomain), 1,
                         QCoreApplication::translate("UpdaterBridge", "Checking for updates is turned off in Settings.")};
}

QUrl UpdaterBridge::configuredAddress() {
    const QUrl url(QStringLiteral(VELORIN_UPDATE_URL), QUrl::StrictMode);
    // Any other scheme gives an empty URL, for which makeSystem returns no controller.
    return url.scheme() == QLatin1String("https") ? url : QUrl();
}

} // namespace Sondrel
