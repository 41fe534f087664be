#pragma once

#include <cstdint>

#include "Tarnwick/model/values/NodeFlags.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

// Data that may sit only in the cloud, or whose place is not known: opening it may download.
inline constexpr Tarnwick::NodeFlags cloudMask{Tarnwick::NodeFlags::cloudOnly, Tarnwick::NodeFlags::residencyUnknown,
                                               Tarnwick::NodeFlags::contentsUnknown};

// Whether anything below the folder (not the folder itself) may sit only in the cloud. Reads only the
// finished tree, so any thread may run it; it stops at the first find.
bool subtreeNeedsConsent(const Tarnwick::ScanTree& tree, int32_t folder);

} // namespace Sondrel
