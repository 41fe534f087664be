#pragma once

#include <set>
#include <string>
#include <vector>

#include "Sondrel/tray/BinMoving.h"

namespace Sondrel::Testing {

// Moves nothing; answers a path in a pretend Bin, or fails for the paths it is told to: as a full
// drive, as something else found at the item's place, or as a mounted drive swapped in that stayed.
class FakeBin : public BinMoving {
public:
    std::expected<BinArrival, BinRefusal> moveToBin(const BinRequest& request) override {
        requests.push_back(request);
        if (failing.contains(request.path)) return std::unexpected(BinRefusal{QString("Its drive is full.")});
        if (replacing.contains(request.path)) return std::unexpected(BinRefusal{QString("Something else is at its place now."), true});
        BinArrival arrival{"/bin/files/" + request.path.substr(request.path.rfind('/') + 1)};
        arrival.holdsDrive = stranding.contains(request.path);
        return arrival;
    }
    std::vector<BinRequest> requests;
    std::set<std::string> failing, replacing, stranding;
};

} // namespace Sondrel::Testing
