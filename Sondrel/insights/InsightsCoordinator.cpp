/*
 * Keeps the scope and the phase of the duplicates check and reports their reads and writes to the
 * observation registrar. The getters record an access under the same property key the setters
 * store with, which ties a reader to later changes.
 */
#include "Sondrel/insights/InsightsCoordinator.h"

#include "Sondrel/model/AppModel.h"

namespace Sondrel {

InsightsCoordinator::InsightsCoordinator(AppModel* model, InsightsEnvironment environment)
    : model_(model), environment_(std::move(environment)) {}

InsightsCoordinator::~InsightsCoordinator() = default;

std::shared_ptr<InsightsCoordinator> InsightsCoordinator::makeSystem(AppModel*, InsightsEnvironment) { return nullptr; }

// The reference is to the member itself, so a later setDuplicateScope changes what it shows; copy
// it to keep the old value.
const std::optional<std::string>& InsightsCoordinator::duplicateScope() const {
    observation.access(Property::duplicateScope);
    return duplicateScope_;
}

const DuplicatesPhase& InsightsCoordinator::duplicatesPhase() const {
    observation.access(Property::duplicatesPhase);
    return duplicatesPhase_;
}

void InsightsCoordinator::setDuplicatesPhase(DuplicatesPhase phase) {
    observation.storeOnChange(duplicatesPhase_, phase, Property::duplicatesPhase);
}

void InsightsCoordinator::setDuplicateScope(std::optional<std::string> scope) {
    observation.storeOnChange(duplicateScope_, std::move(scope), Property::duplicateScope);
}

void InsightsCoordinator::reset() {}

void InsightsCoordinator::scanResultDidChange(bool) {}

void InsightsCoordinator::settingsDidChange(const AppSettings&) {}

void InsightsCoordinator::checkDuplicates(std::optional<std::string> scope) {
    // The scope is stored before the phase, so whoever reacts to the phase already reads the new
    // scope.
    setDuplicateScope(std::move(scope));
    setDuplicatesPhase(DuplicatesPhase::of(DuplicatesPhase::Case::notChecked));
}

void InsightsCoordinator::shutDown() {}

} // namespace Sondrel
