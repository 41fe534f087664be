/*
 * Supplies what model tests share: a finished scan result built in memory, a saved-scan store
 * below a folder of the test's choice, and a recorder of the model's change notifications. The
 * result's tree is written column by column instead of being scanned, so no real folder is read
 * for it. The recorder listens from its construction to its destruction.
 */
#include "Sondrel/model/ModelFixture.h"

#include <algorithm>

#include "Tarnwick/model/ScanTree.h"

namespace Sondrel::Testing {

Tarnwick::ScanResult resultOf(const Tarnwick::ScanRoot& root, const std::string& rootPath) {
    // The tree is a set of parallel columns in which a node's number is its index. Node 0 is the
    // root, 1 the file "a" and 2 the folder "b".
    Tarnwick::ScanTree::Storage storage;
    storage.devices = Tarnwick::DeviceTable(std::vector<int32_t>{1});
    const std::vector<std::string> names{"", "a", "b"};
    const std::vector<Tarnwick::NodeFlags> flags{Tarnwick::NodeFlags::directory, {}, Tarnwick::NodeFlags::directory};
    // A pass adds one value to each per-node column, which keeps them the same length. A new
    // column needs its line in here.
    for (int32_t node = 0; node < 3; ++node) {
        storage.parents.push_back(node == 0 ? -1 : 0);
        // Children lie side by side: the root's start at 1 and there are 2 of them, so nodes 1 and
        // 2. The others have no children and point to 3, just past the last node.
        storage.firstChild.push_back(node == 0 ? 1 : 3);
        storage.childCount.push_back(node == 0 ? 2 : 0);
        storage.names.append(names[size_t(node)]);
        // The root's size is the sum of its children, 5 + 5 = 10, and has to follow when a child's
        // size changes.
        storage.logical.push_back(node == 0 ? 10 : 5);
        storage.allocated.push_back(node == 0 ? 10 : 5);
        storage.dataLengths.push_back(5);
        storage.storedFlags.push_back(flags[size_t(node)]);
        storage.modifiedSeconds.push_back(0);
        storage.modifiedNanos.push_back(0);
        storage.addedSeconds.push_back(Tarnwick::FileTimestamp::unknownSeconds);
        storage.addedNanos.push_back(0);
        storage.itemCounts.push_back(node == 0 ? 2 : 0);
        storage.categories.push_back(Tarnwick::rawValue(Tarnwick::ItemCategory::other));
        storage.ownCategory.push_back(Tarnwick::noCategoryRawValue);
        storage.inodes.push_back(uint64_t(node) + 1);
        storage.deviceIndex.push_back(0);
    }
    auto tree = Tarnwick::ScanTree::fromStorage(rootPath, std::move(storage));
    Tarnwick::ScanResult result;
    result.root = root;
    result.tree = std::make_shared<const Tarnwick::ScanTree>(std::move(*tree));
    result.completed = true;
    return result;
}

std::shared_ptr<const Tarnwick::ScanStore> storeIn(const std::string& dataHome) {
    // The lookup answers one variable and reports others as unset, so the folders follow from
    // dataHome and not from the environment of the test run.
    const Tarnwick::XdgEnvironment environment{[dataHome](std::string_view name) -> std::optional<std::string> {
                                                   if (name == "XDG_DATA_HOME") return dataHome;
                                                   return std::nullopt;
                                               },
                                               dataHome};
    const Tarnwick::AppDirectories folders{environment};
    auto store = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", 10, folders,
                                             Tarnwick::SystemLog::standardError("Tarnwick", "ScanStore"));
    if (!store) return nullptr;
    return std::make_shared<const Tarnwick::ScanStore>(std::move(*store));
}

NotificationCounter::NotificationCounter(const AppModel& model) {
    // The lambda writes into this object and the connection has no receiver of its own, so the
    // handle is kept for the destructor.
    connection_ = QObject::connect(&model.observation, &ObservationRegistrar::changed,
                                   [this](int id) { ids_.push_back(id); });
}

// Without this the model could still call the lambda after the counter is gone.
NotificationCounter::~NotificationCounter() { QObject::disconnect(connection_); }

int NotificationCounter::count(AppModelProperty property) const {
    return static_cast<int>(std::ranges::count(ids_, static_cast<int>(property)));
}

} // namespace Sondrel::Testing
