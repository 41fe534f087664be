#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Tarnwick/platform/AccountDatabase.h"

namespace Tarnwick {

// The folders a move to the Bin never touches, as names and places of one platform. A value, so that
// tests can hold the macOS rules and the program the Linux ones.
struct ProtectedPathTable {
    // A folder of drive tops: `prefix` (components below "/") and the depth, counted from "/", at
    // which a drive's top lies. Everything at most that deep is protected; below a drive top the
    // in-volume rules apply.
    struct DriveFolder {
        std::vector<std::string> prefix;
        size_t topDepth = 0;
        bool operator==(const DriveFolder&) const = default;
    };

    std::vector<std::string> dataVolumePrefix;            // components read through to "/" (System/Volumes/Data)
    std::set<std::string> privateAliases;                 // first components that lie in "private"
    bool privateRules = false;                            // the "private" folder's rules
    std::vector<DriveFolder> driveFolders;
    std::set<std::string> systemTopLevelNames;
    std::vector<std::vector<std::string>> temporaryFolders; // protected themselves, nothing inside them
    std::string libraryName;                              // protected with its direct contents; empty: none
    std::string applicationsName;                         // protected itself; empty: none
    std::string usersFolderName;                          // holds every home folder
    std::set<std::string> homeFolderNames;                // standard folders in a home
    std::vector<std::string> protectedTrees;              // absolute folders protected with all they hold
    std::set<std::string> protectedFolders;               // absolute folders protected themselves, not what they hold

    // A folder that a move never takes along inside another one, and what it is to the user.
    struct Place {
        enum class Kind : uint8_t { home, userFolder, bin, appFolder, accountHome, system };
        std::string path;
        Kind kind = Kind::home;
        bool operator==(const Place&) const = default;
    };
    // The home, its standard and user folders, the Trash folders, the application's folders, the other
    // accounts' homes with their standard folders and the system's folders, in that order: the plan
    // and the move leave out a folder that is or holds one of them on disk.
    std::vector<Place> places;

    // Exactly the design's rules and names.
    static ProtectedPathTable macOS();
    // The program's rules (the home's folders are judged as in any home, even when it is /root): `home`
    // the user's home, `userDirs` the folders of user-dirs.dirs wherever they lie, `appDirs` the
    // application's own folders, `trashDirs` every Trash folder, `accountHomes` the homes of every
    // account of the computer (the user's own among them or not).
    static ProtectedPathTable linux(const std::string& home, const std::vector<std::string>& userDirs,
                                    const std::vector<std::string>& appDirs, const std::vector<std::string>& trashDirs,
                                    const std::vector<std::string>& accountHomes = {});
    // linux() for the user running the program, the accounts of the system's database, and the
    // application's settings folder among its own; links in the application's and Trash folders are
    // resolved as well.
    static ProtectedPathTable current(const AccountDatabase& accounts = AccountDatabase::system());

    bool operator==(const ProtectedPathTable&) const = default;
};

} // namespace Tarnwick
