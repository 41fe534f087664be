#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/support/paths/ProtectedPathTable.h"
#include "Sondrel/tray/ProtectedPlaces.h"
#include "Sondrel/tray/TrayItem.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/support/paths/ItemValidator.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

// A tray item with what the tray's tree adds to it for the check right before a move.
struct TrayItemOnDisk {
    const TrayItem& item;
    uint64_t dataLength = 0;                     // the tree's, else the logical size
    std::optional<Tarnwick::FileTimestamp> born; // the tree's birth time, when it has one
};

// What a look through a folder right before it moves found, and the bytes it holds now.
struct FolderOnDisk {
    enum class Finding : uint8_t {
        nothing,      // it may move
        cloudOnly,    // it holds items whose data is only in the cloud
        mountedDrive, // it holds a mounted drive
        unreadable,   // it cannot be looked through completely
    };
    Finding finding = Finding::unreadable;
    // The allocated bytes of what it holds, each file's once, as the walk found them; nothing when
    // the walk did not go through.
    std::optional<uint64_t> allocated;

    bool operator==(const FolderOnDisk&) const = default;
};

// What the tray asks the disk, replaceable as a whole: the running program answers from the disk, the
// sample data from its tree.
struct TrayDiskServices {
    // The identity of the object at a path now (never following a final link); nothing when it cannot
    // be examined.
    std::function<std::optional<Tarnwick::FileIdentity>(const std::string& path)> identityOnDisk;
    // Whether the file's data is only in the cloud.
    std::function<bool(const std::string& path)> datalessOnDisk;
    // Whether a folder must not be moved (it holds cloud-only items or a mounted drive, or cannot be
    // fully looked into), and what it holds now.
    std::function<FolderOnDisk(const std::string& path)> folderOnDisk;
    // Folders whose contents a sync service mirrors.
    std::function<std::vector<std::string>()> syncedFolders;
    // Whether the disk still holds the item as scanned: identity, type and, for files, data length and
    // modification time, and the birth time where both sides know one.
    std::function<Tarnwick::ValidationOutcome(const TrayItemOnDisk& item)> itemOnDisk;
    // Whether the path is the top of a mounted drive; nothing when that cannot be read.
    std::function<std::optional<bool>(const std::string& path)> isVolume;
    // Whether the path is one a move never touches (root: the active scan's root; home: the user's).
    std::function<bool(const std::string& path, const std::optional<std::string>& root, const std::string& home)> isProtected;
    // Reads the table of mounts once and gives the check of it: whether a folder holds a mount point
    // (no walk; true when the table cannot be read). Asked once per plan and once per move; not asked
    // when empty.
    std::function<std::function<bool(const std::string& path)>()> drivesInside;
    // The protected places on disk and the folders that hold them, for the home `home`; asked once per
    // plan and once per move. Not asked when empty.
    std::function<ProtectedPlaces(const std::string& home)> protectedPlaces;

    // Protected paths judged on disk, by `table`.
    static TrayDiskServices live(Tarnwick::ProtectedPathTable table = Tarnwick::ProtectedPathTable::current());
    static TrayDiskServices sample(std::shared_ptr<const Tarnwick::ScanTree> tree);
};

// The live services on their own.
std::optional<Tarnwick::FileIdentity> liveIdentityOnDisk(const std::string& path);
bool liveDatalessOnDisk(const std::string& path);
FolderOnDisk liveFolderOnDisk(const std::string& path);
// The check of drivesInside, by the table of mounts as it is now.
std::function<bool(const std::string& path)> liveDrivesInside();
std::vector<std::string> liveSyncedFolders();
Tarnwick::ValidationOutcome liveItemOnDisk(const TrayItemOnDisk& item);
std::optional<bool> liveIsVolume(const std::string& path);

} // namespace Sondrel
