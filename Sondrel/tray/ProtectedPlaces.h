#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Tarnwick/support/paths/ProtectedPathTable.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/platform/MountInfo.h"

namespace Sondrel {

// The folders a move never takes along, found on disk: each place of a protected-path table (the home,
// its standard and user folders, the Trash with its files and info, the application's folders, every
// account's home, the system's folders) and every folder that holds one,
// by device and inode. The path text alone cannot tell that /data/x holds the home when the home is
// reached through a link or a bind mount; the identities can, as a bind mount of a folder shows the
// folder's own device and inode.
class ProtectedPlaces {
public:
    struct Found {
        Tarnwick::ProtectedPathTable::Place place;
        bool itself = false; // the folder is the place (another path to it); otherwise it holds the place
        bool operator==(const Found&) const = default;
    };

    ProtectedPlaces() = default;

    // The places of `table` and the home `home` as they are on disk now: each existing place, the
    // folders above it along its path as given and as resolved, and the same folders where another
    // mount shows the place's file system (by the table of mounts at `mountInfoPath`). A Trash folder
    // at the top of a drive is left to the mount check: every folder above it holds the drive.
    static ProtectedPlaces onDisk(const Tarnwick::ProtectedPathTable& table, std::string_view home,
                                  const std::string& mountInfoPath = "/proc/self/mountinfo");

    // What the folder with this identity is or holds; a place itself goes before a place it holds, and
    // of the places it holds, the first in the table's order (the home before what lies in it).
    std::optional<Found> find(Tarnwick::FileIdentity identity) const;
    bool empty() const { return found_.empty(); }
    size_t size() const { return found_.size(); }

    // Adds one identity; a place itself replaces a place it holds, nothing else replaces an entry.
    void add(Tarnwick::FileIdentity identity, Found found);

    // The other paths of what is at `path` (the last name never followed): its canonical form when that
    // differs, and where each other mount of its file system shows it, by the mount table read with
    // the places. A path is judged at each of them: "/" mounted a second time at view shows /etc as
    // view/etc. None without a mount table.
    std::vector<std::string> otherPaths(const std::string& path) const;

private:
    std::unordered_map<Tarnwick::FileIdentity, Found> found_;
    std::vector<Tarnwick::MountInfoEntry> mounts_;
};

} // namespace Sondrel
