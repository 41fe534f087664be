#include "Sondrel/tray/CloudConsentScope.h"

#include <vector>

namespace Sondrel {

bool subtreeNeedsConsent(const Tarnwick::ScanTree& tree, int32_t folder) {
    std::vector<int32_t> stack{folder};
    while (!stack.empty()) {
        const int32_t node = stack.back();
        stack.pop_back();
        for (const int32_t child : tree.children(node)) {
            const Tarnwick::NodeFlags flags = tree.flags(child);
            if (flags.intersects(cloudMask)) return true;
            // Only folders have anything below them: files are read once and never stacked.
            if (flags.contains(Tarnwick::NodeFlags::directory)) stack.push_back(child);
        }
    }
    return false;
}

} // namespace Sondrel
