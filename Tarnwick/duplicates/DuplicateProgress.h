#pragma once

#include <cstdint>

namespace Tarnwick {

// How far a duplicate search has come, reported after every file it settles.
struct DuplicateProgress {
    int64_t candidatesTotal = 0; // files sharing their data length with another candidate
    int64_t candidatesDone = 0;  // settled: dropped after the first pass, failed, or read in full; never decreases
    uint64_t bytesHashed = 0;

    bool operator==(const DuplicateProgress&) const = default;
};

} // namespace Tarnwick
