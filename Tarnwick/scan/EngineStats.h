#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/values/SizePair.h"
#include "Tarnwick/model/TreePreview.h"

namespace Tarnwick {

// A scan's running totals, kept by the engine's builder thread.
struct EngineStats {
    // Non-directory entries met; every link of a file counts.
    int64_t files = 0;
    // Directory entries met, plus the root.
    int64_t folders = 0;
    // Each file's bytes once however many links it has; a clone group's allocated bytes once.
    SizePair bytes;
    int64_t unreadable = 0;
    // The folder whose listing was merged last.
    std::string currentPath;
    // The at most 4 largest files so far, largest allocated size first.
    std::vector<TreePreview::Item> biggestFinds;

    bool operator==(const EngineStats&) const = default;
};

// Where live previews come from: the running engine, answered exactly once, outside its locks.
class PreviewSource {
public:
    using PreviewReply = std::function<void(TreePreview)>;
    virtual ~PreviewSource() = default;
    virtual void preview(int64_t maxItemsPerLevel, PreviewReply reply) = 0;
    // The preview of the finished tree the source handed out. A source that may already have made
    // it (for a request answered at the end) hands out that one instead of making it again.
    virtual TreePreview previewOfFinished(const ScanTree& tree, int64_t maxItemsPerLevel) {
        return TreePreview{TreePreview::itemsFromTree(0, true, maxItemsPerLevel, tree)};
    }
};

// Whoever the engine reports its totals to.
class ProgressReceiver {
public:
    virtual ~ProgressReceiver() = default;
    virtual void report(const EngineStats& stats) = 0;
};

} // namespace Tarnwick
