#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QObject>

#include "Tarnwick/scan/VolumeCatalog.h"

namespace Sondrel {

class AppModel;

// Fills in the size and free space of the network mounts in the model's volume list. Whenever a new
// list holds one whose capacity is not known, the capacities are read on the utility executor, each
// within the read's time limit, and those read in time are put into the list; the others stay unknown
// until a later list. GUI thread; a child of the model.
class NetworkCapacityReader : public QObject {
    Q_OBJECT

public:
    using Read = std::function<std::map<std::string, Tarnwick::VolumeCatalog::Capacity>(const std::vector<std::string>& paths)>;

    NetworkCapacityReader(AppModel& model, Read read);

private:
    void volumesChanged();

    AppModel& model_;
    Read read_;
    // Raised with every list: an answer for an older list is dropped.
    uint64_t listed_ = 0;
};

} // namespace Sondrel
