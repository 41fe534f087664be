#pragma once

#include <cstdint>

namespace Tarnwick {
class ScanTree;
}

// velorin-scan --duplicates [--min-bytes N]: the duplicate search over the whole scan after it.
struct DuplicatesMode {
    bool enabled = false;
    uint64_t minBytes = 1'000'000;

    // Takes the option at argv[index] (and its value, advancing index) when it is one of this mode's.
    bool accept(int argc, char** argv, int& index);
    // Prints the groups and a summary line; false when the search did not finish.
    bool run(const Tarnwick::ScanTree& tree) const;
};
