#pragma once

#include <cstdint>
#include <optional>

#include "Tarnwick/duplicates/DuplicateReport.h"
#include "Tarnwick/insights/InsightsReport.h"

namespace Tarnwick {

class ScanTree;

// "What you could free": what removing the low-risk findings would give back, every byte once.
struct CouldFree {
    struct Breakdown {
        uint64_t counted = 0;       // allocated bytes that removing the chosen items would free
        uint64_t sharedStorage = 0; // allocated bytes of chosen files that share storage, which removal may not free

        bool operator==(const Breakdown&) const = default;
    };

    // Safe-to-rebuild clutter, old installers, big forgotten files and every duplicate copy but the
    // one to keep. Reports of another tree, a duplicate report of another generation and a
    // cancelled insights pass give zero and zero.
    static Breakdown breakdown(const ScanTree& tree, const InsightsReport& report,
                               const std::optional<DuplicateReport>& duplicates);
};

} // namespace Tarnwick
