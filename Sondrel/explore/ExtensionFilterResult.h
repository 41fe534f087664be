#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "Sondrel/insights/InsightRow.h"
#include "Tarnwick/classify/FileKind.h"

namespace Tarnwick {
class FileKindClassifier;
class ScanTree;
} // namespace Tarnwick

namespace Sondrel {

// Everything of one type below the folder in focus: found by a typed file-name extension or by a file
// kind. The searches only read the immutable tree, so they run on any thread; they look at their stop
// token every 4096 visited nodes and once more when the result is built, and a stopped search gives an
// empty result.
struct ExtensionFilterResult {
    static constexpr size_t maxRows = 1000;

    std::string fileExtension; // cleaned, without the leading dot; empty for a search by kind
    std::vector<InsightRow> rows; // the largest matches, largest first, ties by path
    int64_t totalCount = 0;
    uint64_t totalAllocated = 0; // a match inside another match is not added again
    std::optional<Tarnwick::FileKind> kind;
    std::optional<std::string> scopeName; // the folder searched, when it is not the scan's root

    bool operator==(const ExtensionFilterResult&) const = default;

    // Everything below `scope` (the root when none) whose lowercased name ends in "." and the cleaned
    // extension; hard links never match.
    static ExtensionFilterResult search(std::string_view typed, const Tarnwick::ScanTree& tree,
                                        std::optional<int32_t> scope, std::stop_token stop = {});
    // Every item of `kind` below `scope`, packages counted as one item and never entered; links are
    // skipped. Inside a package, the outermost package is searched, as one item.
    static ExtensionFilterResult search(Tarnwick::FileKind kind, const Tarnwick::ScanTree& tree,
                                        std::optional<int32_t> scope, const Tarnwick::FileKindClassifier& classifier,
                                        std::stop_token stop = {});
    // The result of a finished walk: rows for the largest matches only (full paths are made for those
    // alone). `scopeName` is left for the search to fill in.
    static ExtensionFilterResult fromMatches(std::span<const int32_t> matches, uint64_t totalAllocated,
                                             const Tarnwick::ScanTree& tree, std::string fileExtension,
                                             std::optional<Tarnwick::FileKind> kind, std::stop_token stop = {});

    // Typed text as searched: trimmed, lowercased, leading dots removed.
    static std::string cleanedExtension(std::string_view typed);

    // "Videos", ".zip", or either followed by " in " and the folder's name.
    QString heading() const;
    // "1 item", "1,234 items".
    QString countText() const;
    QString emptyMessage() const;
};

} // namespace Sondrel
