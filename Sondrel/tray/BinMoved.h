#pragma once

#include <optional>
#include <string>

namespace Sondrel {

// An item that went to the Bin.
struct BinMoved {
    std::string path;                   // its full path before the move, exact bytes
    std::string name;                   // exact bytes
    std::optional<std::string> binPath; // where the Bin keeps it, when the Bin said
    bool notTheScannedItem = false;     // what went is another object than the scan recorded
    bool holdsDrive = false;            // what went is or holds a mounted drive and could not be put back

    bool operator==(const BinMoved&) const = default;
};

} // namespace Sondrel
