#pragma once

#include <cstdint>
#include <optional>

#include "Tarnwick/rules/ClutterCaution.h"
#include "Tarnwick/model/values/SizePair.h"
#include "Tarnwick/rules/ClutterRule.h"

namespace Tarnwick {

// One item of a scan tree that a developer-clutter rule matched.
struct ClutterMatch {
    int32_t node = 0;
    ClutterRule rule; // a copy of the whole rule
    SizePair size;
    std::optional<ClutterCaution> caution;

    // A match that needs care is always "review first".
    ClutterLabel effectiveLabel() const { return caution ? ClutterLabel::reviewFirst : rule.label; }

    bool operator==(const ClutterMatch&) const = default;
};

} // namespace Tarnwick
