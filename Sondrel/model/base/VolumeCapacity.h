#pragma once

#include "Tarnwick/scan/VolumeInfo.h"

namespace Sondrel {

// Whether a volume's size and free space are known. A network mount is listed before they are read (its
// server may not answer): until then its total is 0, which no mounted file system reports.
inline bool capacityKnown(const Tarnwick::VolumeInfo& volume) { return !(volume.isNetwork && volume.total == 0); }

} // namespace Sondrel
