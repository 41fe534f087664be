#include "Sondrel/tray/SystemBin.h"

namespace Sondrel {

std::expected<std::optional<std::string>, QString> SystemBin::moveToBin(const BinRequest& request) {
    auto moved = trash_.move(request.path, request.identity, request.kind);
    if (!moved) return std::unexpected(QString::fromStdString(moved.error().reason));
    return std::optional<std::string>(std::move(*moved));
}

} // namespace Sondrel
