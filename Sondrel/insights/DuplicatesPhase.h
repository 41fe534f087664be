#pragma once

#include <cstdint>

#include "Tarnwick/duplicates/DuplicateProgress.h"

namespace Sondrel {

// The state of the duplicates check; `progress` counts only while checking.
struct DuplicatesPhase {
    enum class Case : uint8_t { checking, notChecked, waitingForScan, done, failed };

    Case kind = Case::notChecked;
    Tarnwick::DuplicateProgress progress{};

    static DuplicatesPhase checking(Tarnwick::DuplicateProgress progress) { return {Case::checking, progress}; }
    static DuplicatesPhase of(Case kind) { return {kind, {}}; }

    bool operator==(const DuplicatesPhase& other) const {
        return kind == other.kind && (kind != Case::checking || progress == other.progress);
    }
};

} // namespace Sondrel
