/*
 * Copies a node's recorded path, identity, length and modification time out of the scan tree for
 * later checks.
 */
#include "Tarnwick/duplicates/HashTarget.h"

#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick {

HashTarget::HashTarget(const ScanTree& tree, int32_t node)
    : path(tree.fullPath(node)), identity(tree.identity(node)), dataLength(tree.dataLength(node)),
      modified(tree.modified(node)) {}

} // namespace Tarnwick
