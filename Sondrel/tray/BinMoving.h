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

// Where an item went.
struct BinArrival {
    std::optional<std::string> path; // its path in the Bin, when the Bin can say
    // What arrived is or holds a mounted drive, swapped in just before the move, and could not be put
    // back: emptying the Bin would delete that drive's files.
    bool holdsDrive = false;

    bool operator==(const BinArrival&) const = default;
};

// Why an item stayed where it is.
struct BinRefusal {
    QString reason;        // a sentence for the user
    bool replaced = false; // something else was at its place: nothing of the checked item moved

    bool operator==(const BinRefusal&) const = default;
};

// Moves one item to the Bin. Called on the GUI thread, one item at a time.
class BinMoving {
public:
    virtual ~BinMoving() = default;

    virtual std::expected<BinArrival, BinRefusal> moveToBin(const BinRequest& request) = 0;
};

} // namespace Sondrel
