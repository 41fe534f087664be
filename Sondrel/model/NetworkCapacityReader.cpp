/*
 * Listens for changes of the model's volume list, collects the paths whose capacity is unknown and
 * passes them to the read function on the utility executor. The answer is merged into a fresh copy
 * of the list on the GUI executor.
 */
#include "Sondrel/model/NetworkCapacityReader.h"

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/VolumeCapacity.h"

namespace Sondrel {

NetworkCapacityReader::NetworkCapacityReader(AppModel& model, Read read)
    : QObject(&model), model_(model), read_(std::move(read)) {
    connect(&model.observation, &ObservationRegistrar::changed, this, [this](int property) {
        if (property == static_cast<int>(AppModelProperty::volumes)) volumesChanged();
    });
    // The list may have been filled before the connection was made, so it is looked at once here.
    volumesChanged();
}

void NetworkCapacityReader::volumesChanged() {
    const uint64_t listed = ++listed_;
    std::vector<std::string> unknown;
    for (const Tarnwick::VolumeInfo& volume : model_.volumes())
        if (!capacityKnown(volume)) unknown.push_back(volume.path);
    if (unknown.empty() || !read_) return;
    runThenApply(model_.utilityExecutor(), model_.guiExecutor(), this, [read = read_, unknown] { return read(unknown); },
                 [this, listed](std::map<std::string, Tarnwick::VolumeCatalog::Capacity> read) {
                     // An empty answer must not set the list again: that could count as a change
                     // and start the same read once more.
                     if (listed != listed_ || read.empty()) return;
                     std::vector<Tarnwick::VolumeInfo> volumes = model_.volumes();
                     for (Tarnwick::VolumeInfo& volume : volumes) {
                         const auto found = read.find(volume.path);
                         if (capacityKnown(volume) || found == read.end()) continue;
                         volume.total = found->second.total;
                         volume.available = found->second.available;
                     }
                     model_.setVolumes(std::move(volumes));
                 });
}

} // namespace Sondrel
