#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwick/insights/LastUsedProvider.h"

namespace Sondrel {

// The providers the insights coordination is given. The passes themselves are the coordinator's own.
struct InsightsEnvironment {
    std::string homePath;
    std::shared_ptr<const Tarnwick::LastUsedProvider> lastUsed;
    // The folders of the home folder that are synced to the cloud.
    std::function<std::vector<std::string>(const std::string& homePath)> syncedFolders;
};

} // namespace Sondrel
