#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Sondrel {

// The insight lists. Raw values are the case names; they key the model's insight rows and totals.
enum class InsightKind : uint8_t {
    developerClutter,
    duplicates,
    bigForgotten,
    largestFiles,
    oldInstallers,
    byType,
    emptyFolders,
};

inline constexpr std::array<InsightKind, 7> allInsightKinds{
    InsightKind::developerClutter, InsightKind::duplicates,    InsightKind::bigForgotten, InsightKind::largestFiles,
    InsightKind::oldInstallers,    InsightKind::byType,        InsightKind::emptyFolders,
};

std::string_view rawValue(InsightKind kind);
// Exactly one of the seven case names, letter case included; nothing for any other text.
std::optional<InsightKind> insightKindFromRaw(std::string_view raw);

} // namespace Sondrel
