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

ActionOutcome ItemActions::open(int32_t node, const Tarnwick::ScanTree& tree) { return quickLook(node, tree); }

ActionOutcome ItemActions::openInTerminal(int32_t node, const Tarnwick::ScanTree& tree) { return quickLook(node, tree); }

ActionOutcome ItemActions::excludeFromScans(int32_t node, const Tarnwick::ScanTree& tree) { return quickLook(node, tree); }

InfoPanelModel ItemActions::infoPanelModel(int32_t node, const Tarnwick::ScanTree& tree) {
    InfoPanelModel info;
    info.path = tree.fullPath(node);
    info.size = tree.size(node);
    return info;
}

} // namespace Sondrel
