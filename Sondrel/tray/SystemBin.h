#pragma once

#include "Sondrel/tray/BinMoving.h"
#include "Tarnwick/platform/FreedesktopTrash.h"

namespace Sondrel {

// The running program's Bin: the desktop's Trash, written by our own mover so that names stay exact
// bytes and nothing is ever copied between drives.
class SystemBin : public BinMoving {
public:
    SystemBin() : trash_(Tarnwick::FreedesktopTrash::current()) {}
    explicit SystemBin(Tarnwick::FreedesktopTrash trash) : trash_(std::move(trash)) {}

    std::expected<BinArrival, BinRefusal> moveToBin(const BinRequest& request) override;

private:
    Tarnwick::FreedesktopTrash trash_;
};

} // namespace Sondrel
