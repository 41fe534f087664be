/*
 * Passes a move request to the desktop Trash and turns its answer into the Bin's own kinds of
 * arrival or refusal.
 */
#include "Sondrel/tray/SystemBin.h"

namespace Sondrel {

std::expected<BinArrival, BinRefusal> SystemBin::moveToBin(const BinRequest& request) {
    auto moved = trash_.move(request.path, request.identity, request.kind);
    if (!moved) return std::unexpected(BinRefusal{QString::fromStdString(moved.error().reason), moved.error().replaced});
    return BinArrival{std::move(moved->path), moved->holdsDrive};
}

} // namespace Sondrel
