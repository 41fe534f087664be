#include "Sondrel/tray/ItemActions.h"

namespace Sondrel {

ItemActions::ItemActions(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

ItemActions::~ItemActions() = default;

ActionOutcome ItemActions::showInFinder(int32_t, const Tarnwick::ScanTree&) {
    if (callbacks_.isOffline && callbacks_.isOffline()) return ActionOutcome::of(ActionOutcome::Case::offline);
    return ActionOutcome::of(ActionOutcome::Case::done);
}

ActionOutcome ItemActions::quickLook(int32_t, const Tarnwick::ScanTree&) {
    if (callbacks_.isOffline && callbacks_.isOffline()) return ActionOutcome::of(ActionOutcome::Case::offline);
    return ActionOutcome::of(ActionOutcome::Case::done);
}

} // namespace Sondrel
