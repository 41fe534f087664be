#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarnwick {

// Keeps the `limit` best of any number of offered candidates: bigger allocated size first, equal
// sizes by path rank. It never holds more than four times the limit, so a query that matches
// millions of names sorts only small lists; once pruned, it drops at once what cannot be kept.
class BestHits {
public:
    struct Candidate {
        uint64_t allocated = 0;
        uint32_t pathRank = 0;
        int32_t node = 0;
    };

    // `limit` at least 1. `nodeCount` bounds how many candidates can ever come, and so the room
    // reserved for them.
    BestHits(int64_t limit, size_t nodeCount);

    void offer(Candidate candidate) {
        if (hasThreshold_ && !isBetter(candidate, threshold_)) return;
        kept_.push_back(candidate);
        if (kept_.size() >= pruneAt_) prune();
    }

    // The node ids of the best `limit` candidates, best first. Leaves the collector empty.
    std::vector<int32_t> take();

    static bool isBetter(const Candidate& a, const Candidate& b) {
        return a.allocated != b.allocated ? a.allocated > b.allocated : a.pathRank < b.pathRank;
    }

private:
    void prune();

    size_t limit_;
    size_t pruneAt_;
    std::vector<Candidate> kept_;
    Candidate threshold_;
    bool hasThreshold_ = false;
};

} // namespace Tarnwick
