#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/cloud/CloudLocation.h"

namespace Tarnwick {

class ScanTree;

// Finds the cloud locations in the user's home and names them for display. Pure functions of
// their inputs; nothing is opened, listed or downloaded beyond what the disk form asks for.
class CloudLocationFinder {
public:
    // Where a platform's sync services keep their folders, relative to the home folder.
    struct Folders {
        // The folder of the iCloud Drive location; empty for none.
        std::string iCloudDrive;
        // The folder that holds one folder per provider account, named "<Provider>-<account>".
        std::string providerStorage;
        // Folders that are one provider's location each.
        struct Fixed {
            std::string folder;
            CloudProvider provider;
        };
        std::vector<Fixed> fixed;

        static Folders macOS();
        // The macOS folders plus the folders Linux sync clients make in the home folder.
        static Folders linuxDesktop();
    };

    // What the disk form asks the file system.
    struct FileSystem {
        // Whether the path is a folder, following symbolic links.
        std::function<bool(const std::string& path)> isDirectory;
        // The names in a folder, in listing order; nothing when it cannot be listed.
        std::function<std::optional<std::vector<std::string>>(const std::string& path)> listNames;

        static FileSystem system();
    };

    // The location of one folder inside the provider storage folder: "OneDrive-Personal" is
    // OneDrive, displayed "OneDrive (Personal)". The path is kept as given.
    static CloudLocation location(std::string_view folderName, std::string path);

    // The locations that a finished tree holds: iCloud Drive first, then the providers sorted by
    // display name. Reads only the tree; the home path is normalised first.
    static std::vector<CloudLocation> locations(const ScanTree& tree, std::string_view home,
                                                const Folders& folders = Folders::linuxDesktop());

    // The locations on disk now: iCloud Drive first, then the providers sorted by display name.
    // The home path is used as given.
    static std::vector<CloudLocation> locations(const std::string& home, const FileSystem& fileSystem,
                                                const Folders& folders = Folders::linuxDesktop());

private:
    static void sortByDisplayName(std::vector<CloudLocation>& providers);
};

} // namespace Tarnwick
