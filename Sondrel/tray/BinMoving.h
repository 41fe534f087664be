#pragma once

#include <expected>
#include <optional>
#include <string>

#include <QString>

#include "Tarnwick/model/values/EntryKind.h"
#include "Tarnwick/model/values/FileIdentity.h"

namespace Sondrel {

// One item to move, as the check right before the move confirmed it on disk.
struct BinRequest {
    std::string path; // absolute, exact bytes
    Tarnwick::FileIdentity identity;
    Tarnwick::EntryKind kind = Tarnwick::EntryKind::file; // a directory is the folder hint

    bool operator==(const BinRequest&) const = default;
};

// Moves one item to the Bin. Called on the GUI thread, one item at a time.
class BinMoving {
public:
    virtual ~BinMoving() = default;

    // The item's path in the Bin, or nothing when the Bin cannot say where it went; or the reason
    // (a sentence for the user) why it stayed where it is.
    virtual std::expected<std::optional<std::string>, QString> moveToBin(const BinRequest& request) = 0;
};

} // namespace Sondrel
