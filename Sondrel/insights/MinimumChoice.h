#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Sondrel {

// One entry of the duplicates' minimum-size menu: a size in bytes, or "Custom…" (no size).
struct MinimumChoice {
    std::optional<uint64_t> bytes;

    bool isCustom() const { return !bytes; }
    bool operator==(const MinimumChoice&) const = default;

    static constexpr std::array<uint64_t, 4> presets{1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

    // The presets ascending, then `current` when it is none of them (even when smaller), then "Custom…".
    static std::vector<MinimumChoice> choices(uint64_t current);
};

} // namespace Sondrel
