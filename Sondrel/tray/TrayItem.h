#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Sondrel/insights/ItemTag.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/model/values/FileTimestamp.h"
#include "Tarnwick/model/values/NodeFlags.h"
#include "Tarnwick/model/values/SizePair.h"

namespace Sondrel {

// One item gathered in the Review Tray, as the scan recorded it. `path` (the exact bytes of the tree's
// full path) is its id: the tray never holds two items with the same path. `name` keeps the scan's
// raw bytes too; it reaches the screen only through displayText.
struct TrayItem {
    // What the last comparison with a scan or with the disk found.
    enum class Status : uint8_t {
        unchanged, // as added, or found unchanged by a later scan after it could not be checked
        changed,   // another object is at the path, or a file's size or modification time differ
        missing,   // gone: listed, but counted nowhere
        unchecked, // a later scan could not tell: the folder it was in was not fully listed
    };

    std::string path;
    std::string name;
    Tarnwick::FileIdentity identity;
    Tarnwick::SizePair size;
    Tarnwick::NodeFlags flags;
    std::vector<ItemTag> tags;
    Tarnwick::FileTimestamp modified;
    Status status = Status::unchanged;

    const std::string& id() const { return path; }
    bool isFolder() const { return flags.contains(Tarnwick::NodeFlags::directory); }

    bool operator==(const TrayItem&) const = default;
};

} // namespace Sondrel
