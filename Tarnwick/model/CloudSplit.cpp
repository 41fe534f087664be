/*
 * Splits a finished tree into cloud and local parts in one pass from the highest node id to the
 * lowest. Parents have smaller ids, so a folder is reached only after its children have added
 * their bytes and counts to its slots, and its own two booleans can be read off those sums.
 */
#include "Tarnwick/model/CloudSplit.h"

#include <algorithm>

namespace Tarnwick {

namespace {

constexpr NodeFlags cloudRelated{uint16_t(0x0070)};

} // namespace

std::optional<CloudSplit> CloudSplit::compute(std::span<const int32_t> parents, std::span<const NodeFlags> flags,
                                              std::span<const uint64_t> logical) {
    if (std::none_of(flags.begin(), flags.end(), [](NodeFlags f) { return f.intersects(cloudRelated); }))
        return std::nullopt;
    const size_t n = flags.size();
    CloudSplit split;
    split.cloudBytes.assign(n, 0);
    split.cloudItems.assign(n, 0);
    split.localItems.assign(n, 0);
    split.inCloud.assign(n, 0);
    split.onThisMac.assign(n, 0);
    for (size_t p = n; p-- > 0;) {
        const NodeFlags f = flags[p];
        if (f.contains(NodeFlags::directory)) {
            const bool inCloud = split.cloudBytes[p] != 0 || split.cloudItems[p] != 0 ||
                                 f.contains(NodeFlags::contentsUnknown);
            split.inCloud[p] = inCloud;
            // A folder with nothing in the cloud below it, even an empty one, is on this machine;
            // otherwise it needs a local item below it.
            split.onThisMac[p] = inCloud ? split.localItems[p] != 0 : true;
        } else {
            const bool inCloud = f.intersects(NodeFlags::cloudOnly | NodeFlags::residencyUnknown);
            split.inCloud[p] = inCloud;
            split.onThisMac[p] = !inCloud;
            // A further hard link adds an item but no bytes: two links to a 100-byte cloud file
            // give their folder 2 items and 100 bytes.
            if (inCloud && !f.contains(NodeFlags::hardLink)) split.cloudBytes[p] = logical[p];
        }
        const int32_t q = parents[p];
        if (q < 0) continue;
        split.cloudBytes[q] += split.cloudBytes[p];
        split.cloudItems[q] += split.cloudItems[p] + (split.inCloud[p] ? 1 : 0);
        split.localItems[q] += split.localItems[p] + (split.onThisMac[p] ? 1 : 0);
    }
    return split;
}

uint64_t CloudSplit::footprintBytes() const {
    return cloudBytes.capacity() * 8 + cloudItems.capacity() * 4 + localItems.capacity() * 4 + inCloud.capacity() +
           onThisMac.capacity();
}

} // namespace Tarnwick
