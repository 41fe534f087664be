#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include <QFuture>

#include "Sondrel/insights/DuplicateRequest.h"
#include "Sondrel/insights/InsightDisplay.h"
#include "Sondrel/model/base/Executor.h"
#include "Tarnwick/duplicates/DuplicateProgress.h"
#include "Tarnwick/insights/InsightSettings.h"
#include "Tarnwick/insights/LastUsedProvider.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

// What one insights pass works from, copied on the GUI thread when it starts.
struct InsightsInput {
    std::shared_ptr<const Tarnwick::ScanTree> tree;
    Tarnwick::InsightSettings settings;
    std::string homePath;
    std::shared_ptr<const Tarnwick::LastUsedProvider> lastUsed;
    std::chrono::system_clock::time_point now;
    std::vector<std::string> syncedFolders;
};

// The work the insights coordinator hands out, and where it looks things up. Every member may be
// called from any thread. The heavy work runs on the executor it is given and stops early (or not)
// when the stop token asks; its future always ends with a value unless the work was abandoned.
struct InsightsEnvironment {
    using Progress = std::function<void(const Tarnwick::DuplicateProgress&)>;
    using ComputeInsights = std::function<QFuture<InsightDisplay>(Executor& executor, std::stop_token stop,
                                                                  InsightsInput input)>;
    using FindDuplicates = std::function<QFuture<DuplicateOutcome>(Executor& executor, std::stop_token stop,
                                                                   DuplicateRequest request, Progress progress)>;

    std::string homePath;
    std::shared_ptr<const Tarnwick::LastUsedProvider> lastUsed;
    // The folders of the home folder that are synced to the cloud.
    std::function<std::vector<std::string>(const std::string& homePath)> syncedFolders;
    ComputeInsights computeInsights;
    FindDuplicates findDuplicates;

    // The running program's: the user's real home folder, access times, the sync clients' folders,
    // the insights engine and the content-comparing duplicate finder.
    static InsightsEnvironment live();
};

} // namespace Sondrel
