#include "Tarnwick/search/BestHits.h"

#include <algorithm>
#include <limits>

namespace Tarnwick {

namespace {

constexpr size_t maxSize = std::numeric_limits<size_t>::max();

size_t saturatingTimesFour(size_t value) { return value > maxSize / 4 ? maxSize : value * 4; }

} // namespace

// A limit beyond any node count can never be reached: reserving four times it would ask for more
// memory than exists, so the room is bounded by the candidates that can come.
BestHits::BestHits(int64_t limit, size_t nodeCount)
    : limit_(limit < 1 ? 1 : static_cast<size_t>(limit)), pruneAt_(saturatingTimesFour(limit_)) {
    kept_.reserve(std::min(pruneAt_, nodeCount));
}

void BestHits::prune() {
    std::partial_sort(kept_.begin(), kept_.begin() + ptrdiff_t(limit_), kept_.end(), isBetter);
    kept_.resize(limit_);
    threshold_ = kept_.back();
    hasThreshold_ = true;
}

std::vector<int32_t> BestHits::take() {
    const size_t count = std::min(limit_, kept_.size());
    std::partial_sort(kept_.begin(), kept_.begin() + ptrdiff_t(count), kept_.end(), isBetter);
    std::vector<int32_t> nodes(count);
    for (size_t i = 0; i < count; ++i) nodes[i] = kept_[i].node;
    kept_.clear();
    hasThreshold_ = false;
    return nodes;
}

} // namespace Tarnwick
