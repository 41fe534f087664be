#include "Tarnwick/support/paths/ProtectedPathTable.h"

#include <cstdlib>

#include "Tarnwick/platform/FreedesktopTrash.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/support/UserHome.h"

namespace Tarnwick {

namespace {

const std::set<std::string> designHomeFolderNames{"Applications", "Desktop", "Documents", "Downloads", "Library",
                                                  "Movies",       "Music",   "Pictures",  "Public"};

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string lastPathComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

ProtectedPathTable ProtectedPathTable::macOS() {
    ProtectedPathTable table;
    table.dataVolumePrefix = {"System", "Volumes", "Data"};
    table.privateAliases = {"var", "tmp", "etc"};
    table.privateRules = true;
    table.driveFolders = {{{"Volumes"}, 2}};
    table.systemTopLevelNames = {"System", "usr", "bin", "sbin", "cores", "dev", "etc", "var", "tmp"};
    table.libraryName = "Library";
    table.applicationsName = "Applications";
    table.usersFolderName = "Users";
    table.homeFolderNames = designHomeFolderNames;
    return table;
}

ProtectedPathTable ProtectedPathTable::linux(const std::string& home, const std::vector<std::string>& userDirs,
                                             const std::vector<std::string>& appDirs,
                                             const std::vector<std::string>& trashDirs,
                                             const std::vector<std::string>& accountHomes) {
    ProtectedPathTable table;
    table.driveFolders = {{{"media"}, 3}, {{"mnt"}, 2}, {{"run", "media"}, 4}};
    table.systemTopLevelNames = {"bin", "boot", "dev",  "efi",  "etc", "lib", "lib32", "lib64", "libx32", "lost+found",
                                 "opt", "proc", "root", "run", "sbin", "snap", "srv", "sys",   "usr",   "var"};
    table.temporaryFolders = {{"tmp"}, {"var", "tmp"}};
    table.usersFolderName = "home";
    table.homeFolderNames = designHomeFolderNames;
    table.homeFolderNames.insert({"Templates", "Videos", ".config", ".local", ".cache"});
    const std::string homePath = withoutTrailingSlashes(home);
    // Root's home is a system folder to everyone else, and to root the home it works in: the folder
    // itself stays protected (it lies directly in "/"), what it holds is judged as in any home.
    if (homePath == "/root") table.systemTopLevelNames.erase("root");
    using Kind = Place::Kind;
    if (homePath.starts_with('/')) {
        table.places.push_back({homePath, Kind::home});
        for (const std::string& name : table.homeFolderNames)
            table.places.push_back({(homePath == "/" ? std::string() : homePath) + "/" + name, Kind::userFolder});
    }
    for (const std::string& folder : userDirs) {
        const std::string path = withoutTrailingSlashes(folder);
        // A user folder directly in the home is protected by name, wherever the home lies; one elsewhere
        // (deeper down, or on another drive) is protected as it stands, and what it holds may go.
        if (parentOf(path) == homePath) table.homeFolderNames.insert(lastPathComponent(path));
        else table.protectedFolders.insert(path);
        table.places.push_back({path, Kind::userFolder});
    }
    for (const std::string& folder : appDirs) table.protectedTrees.push_back(withoutTrailingSlashes(folder));
    for (const std::string& folder : trashDirs) table.protectedTrees.push_back(withoutTrailingSlashes(folder));
    for (const std::string& folder : trashDirs) table.places.push_back({withoutTrailingSlashes(folder), Kind::bin});
    for (const std::string& folder : appDirs) table.places.push_back({withoutTrailingSlashes(folder), Kind::appFolder});
    // Every account's home and its standard folders, wherever the account database puts them: /home
    // is only where they usually lie.
    for (const std::string& folder : accountHomes) {
        const std::string other = withoutTrailingSlashes(folder);
        if (!other.starts_with('/') || other == "/" || other == homePath) continue;
        table.protectedFolders.insert(other);
        table.places.push_back({other, Kind::accountHome});
        for (const std::string& name : table.homeFolderNames) {
            table.protectedFolders.insert(other + "/" + name);
            table.places.push_back({other + "/" + name, Kind::accountHome});
        }
    }
    // The system's own folders, recognised by device and inode wherever another mount shows them.
    table.places.push_back({"/", Kind::system});
    std::set<std::string> topLevel(table.systemTopLevelNames);
    topLevel.insert(table.usersFolderName);
    for (const DriveFolder& drives : table.driveFolders) topLevel.insert(drives.prefix.front());
    for (const std::vector<std::string>& temporary : table.temporaryFolders) topLevel.insert(temporary.front());
    for (const std::string& name : topLevel)
        if (!name.empty()) table.places.push_back({"/" + name, Kind::system});
    return table;
}

ProtectedPathTable ProtectedPathTable::current(const AccountDatabase& accounts) {
    const XdgEnvironment environment = XdgEnvironment::current();
    const AppDirectories app(environment);
    std::vector<std::string> appDirs{app.applicationSupport(), app.caches(), app.logs(), app.settings()};
    std::vector<std::string> trashDirs = FreedesktopTrash::current().trashFolders();
    // The folders may be reached through links: their resolved places are protected as well.
    for (std::vector<std::string>* folders : {&appDirs, &trashDirs}) {
        const size_t given = folders->size();
        for (size_t i = 0; i < given; ++i) {
            if (char* resolved = ::realpath((*folders)[i].c_str(), nullptr)) {
                if ((*folders)[i] != resolved) folders->push_back(resolved);
                std::free(resolved);
            }
        }
    }
    return linux(UserHome::path(), environment.userDirectories(XdgEnvironment::Reach::anywhere), appDirs, trashDirs,
                 accounts.homes());
}

} // namespace Tarnwick
