#pragma once

#include <set>
#include <string>
#include <vector>

#include "Sondrel/tray/BinMoving.h"

namespace Sondrel::Testing {

// Moves nothing; answers a path in a pretend Bin, or fails for the paths it is told to.
class FakeBin : public BinMoving {
public:
    std::expected<std::optional<std::string>, QString> moveToBin(const BinRequest& request) override {
        requests.push_back(request);
        if (failing.contains(request.path)) return std::unexpected(QString("Its drive is full."));
        return std::optional<std::string>("/bin/files/" + request.path.substr(request.path.rfind('/') + 1));
    }
    std::vector<BinRequest> requests;
    std::set<std::string> failing;
};

} // namespace Sondrel::Testing
