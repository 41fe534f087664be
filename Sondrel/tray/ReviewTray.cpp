#include "Sondrel/tray/ReviewTray.h"

namespace Sondrel {

ReviewTray::ReviewTray(QObject* parent) : QObject(parent) {}

ReviewTray::~ReviewTray() = default;

const std::vector<DuplicateGroupRow>& ReviewTray::duplicateGroups() const {
    observation.access(Property::duplicateGroups);
    return duplicateGroups_;
}

void ReviewTray::setDuplicateGroups(std::vector<DuplicateGroupRow> groups) {
    observation.storeEveryStore(duplicateGroups_, std::move(groups), Property::duplicateGroups);
}

void ReviewTray::storeDuplicateGroups(std::vector<DuplicateGroupRow> groups) { duplicateGroups_ = std::move(groups); }

void ReviewTray::forgetTree() { tree_.reset(); }

void ReviewTray::reread(std::shared_ptr<const Tarnwick::ScanTree> tree) { tree_ = std::move(tree); }

void ReviewTray::useSampleServices(std::shared_ptr<const Tarnwick::ScanTree> tree) {
    tree_ = std::move(tree);
    sample_ = true;
}

} // namespace Sondrel
