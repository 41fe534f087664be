#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/duplicates/DuplicateReport.h"
#include "Tarnwick/insights/InsightSettings.h"
#include "Tarnwick/insights/SearchArea.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

// What one duplicate search is asked to do, copied on the GUI thread when it starts.
struct DuplicateRequest {
    std::shared_ptr<const Tarnwick::ScanTree> tree;
    std::optional<int32_t> scope; // a folder of `tree`; nothing: the whole default area
    Tarnwick::InsightSettings settings;
    bool includeCloudFolders = true;
    Tarnwick::SearchArea including;
    std::string homePath;
    std::vector<std::string> syncedFolders;
};

// Why a duplicate search gave no report. A stopped search is no failure: nobody is told of it.
enum class DuplicateFailure : uint8_t { cancelled, failed };

using DuplicateOutcome = std::expected<Tarnwick::DuplicateReport, DuplicateFailure>;

} // namespace Sondrel
