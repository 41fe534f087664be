#pragma once

#include "Sondrel/tray/BinMoving.h"

namespace Sondrel {

// The Bin of the sample data: touches nothing, never fails, and so never says where an item went.
class SampleBin : public BinMoving {
public:
    std::expected<BinArrival, BinRefusal> moveToBin(const BinRequest&) override { return BinArrival{}; }
};

} // namespace Sondrel
