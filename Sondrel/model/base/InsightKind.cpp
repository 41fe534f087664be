/*
 * Maps insight kinds to raw text by index and back by searching the same table, so the two
 * directions cannot disagree.
 */
#include "Sondrel/model/base/InsightKind.h"

namespace Sondrel {

namespace {
// Must keep the enum's order, because the enum value is the index.
constexpr std::array<std::string_view, 7> rawValues{
    "developerClutter", "duplicates", "bigForgotten", "largestFiles", "oldInstallers", "byType", "emptyFolders",
};
}

std::string_view rawValue(InsightKind kind) { return rawValues[static_cast<size_t>(kind)]; }

std::optional<InsightKind> insightKindFromRaw(std::string_view raw) {
    for (InsightKind kind : allInsightKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

} // namespace Sondrel
