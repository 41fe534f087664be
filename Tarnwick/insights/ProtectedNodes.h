#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Tarnwick/support/paths/ProtectedPathTable.h"
#include "Tarnwick/support/paths/ProtectedSubtree.h"

namespace Tarnwick {

class ScanTree;

// Which nodes of one tree a move to the Bin refuses by their path (isProtectedPath, with the tree's
// root as the scanned folder), decided folder by folder: a walk from the root down hands each node
// its parent's mark, and only the children of a folder whose contents are partly protected have
// their paths built and judged. Reads the tree and the table only; any thread.
class ProtectedNodes {
public:
    // One node's standing, small enough for a walk's per-node byte.
    struct Mark {
        bool isProtected = false;
        ProtectedSubtree below = ProtectedSubtree::none;

        static constexpr uint8_t protectedBit = 1;
        static constexpr uint8_t allBelowBit = 2;
        static constexpr uint8_t someBelowBit = 4;
        static constexpr uint8_t bits = protectedBit | allBelowBit | someBelowBit;
        uint8_t packed() const;
        static Mark unpacked(uint8_t bits);
        bool operator==(const Mark&) const = default;
    };

    // `home` as the Bin is given it (normalised); the table is kept by reference and must outlive this.
    ProtectedNodes(const ScanTree& tree, std::string home, const ProtectedPathTable& table);

    // A node's mark from its parent's. A parent whose contents are settled passes its answer on without
    // looking at the node.
    Mark of(int32_t node, Mark parent) const {
        if (parent.below == ProtectedSubtree::none) return {};
        if (parent.below == ProtectedSubtree::all) return {true, ProtectedSubtree::all};
        return judged(node);
    }
    // A node's mark from its own path, for a walk that starts below the root.
    Mark judged(int32_t node) const;
    Mark root() const { return judged(0); }

private:
    const ScanTree& tree_;
    std::string home_;
    const ProtectedPathTable& table_;
};

} // namespace Tarnwick
