/*
 * Supplies the welcome page's promises, mixing texts from the platform's wording with texts
 * translated here.
 */
#include "Sondrel/onboarding/OnboardingPromise.h"

#include <QCoreApplication>

namespace Sondrel {

std::vector<OnboardingPromise> OnboardingPromise::all(const PlatformWording& wording) {
    // Only the texts written here go through this translation; those from the wording are used as
    // they come.
    const auto tr = [](const char* text) { return QCoreApplication::translate("OnboardingPromise", text); };
    return {
        {"lock.shield", wording.promiseLocalTitle, wording.promiseLocalDetail},
        {"eye", tr("Look, don't touch"),
         tr("It never deletes or changes a file. Moving items to the Bin stays off unless you turn it on.")},
        {"icloud", tr("Cloud-safe"), wording.promiseCloudDetail},
    };
}

} // namespace Sondrel
