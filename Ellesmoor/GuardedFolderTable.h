#pragma once

#include <string>
#include <vector>

namespace Ellesmoor {

// The folders below the home folder that stay unreadable until the user grants full disk access,
// as the platform defines them.
struct GuardedFolderTable {
    // Whether the platform has such a grant at all; without one nothing is listed.
    bool grantExists = false;
    // Joined to the home folder before each name, as plain text.
    std::string prefix;
    std::vector<std::string> names; // listed in this order

    // "/Library/" + "Safari", "Mail", "Messages".
    static GuardedFolderTable macOS();
    // Linux guards no folder behind such a grant.
    static GuardedFolderTable forLinux();
};

} // namespace Ellesmoor
