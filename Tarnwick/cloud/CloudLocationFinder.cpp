/*
 * Builds the list of cloud locations in two ways: from a finished scan tree, or by asking the file
 * system through two callbacks. Both take the same path: the iCloud folder is checked first, then
 * each visible folder in the provider storage goes through location() to get its provider and
 * display name, then the fixed folders are tried. Providers are collected apart from iCloud Drive
 * so that sorting leaves it at the front. A change to the rules of one form usually belongs in the
 * other too.
 */
#include "Tarnwick/cloud/CloudLocationFinder.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/LocalizedCompare.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

// Pairs the text before the dash with a factory, which runs only on a match, so the table can be
// constexpr although a provider holds a string.
struct NamedProvider {
    std::string_view prefix;
    CloudProvider (*make)();
};

// The whole prefix is compared, not its start, so the order of the entries does not matter and
// "Dropbox" cannot be taken for "Box".
constexpr std::array<NamedProvider, 4> storagePrefixes{{
    {"OneDrive", CloudProvider::oneDrive},
    {"GoogleDrive", CloudProvider::googleDrive},
    {"Dropbox", CloudProvider::dropbox},
    {"Box", CloudProvider::box},
}};

// The empty test must come first, since front() on an empty view is undefined.
bool isHidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

// Adds a slash only where the base lacks one: "/" and "Dropbox" give "/Dropbox", not "//Dropbox".
// The relative part must not start with a slash.
std::string joined(std::string_view base, std::string_view relative) {
    std::string path(base);
    if (!path.ends_with('/')) path += '/';
    path += relative;
    return path;
}

// A path that is not in the tree gives no node and so counts as no folder; the test also guards
// the dereference.
bool isFolderNode(const ScanTree& tree, std::optional<int32_t> node) {
    return node && tree.flags(*node).contains(NodeFlags::directory);
}

} // namespace

CloudLocationFinder::Folders CloudLocationFinder::Folders::macOS() {
    return {"Library/Mobile Documents", "Library/CloudStorage", {}};
}

CloudLocationFinder::Folders CloudLocationFinder::Folders::linuxDesktop() {
    Folders folders = macOS();
    // Nextcloud and ownCloud have no case of their own, so they travel as `other` and their name
    // doubles as the display name.
    folders.fixed = {
        {"Dropbox", CloudProvider::dropbox()},
        {"OneDrive", CloudProvider::oneDrive()},
        {"Google Drive", CloudProvider::googleDrive()},
        {"Nextcloud", CloudProvider::other("Nextcloud")},
        {"ownCloud", CloudProvider::other("ownCloud")},
    };
    return folders;
}

CloudLocationFinder::FileSystem CloudLocationFinder::FileSystem::system() {
    return {
        [](const std::string& path) {
            // With an error code the call does not throw; a missing or unreadable path simply
            // answers false.
            std::error_code error;
            return std::filesystem::is_directory(path, error);
        },
        [](const std::string& path) -> std::optional<std::vector<std::string>> {
            std::error_code error;
            std::filesystem::directory_iterator entries(path, error);
            if (error) return std::nullopt;
            std::vector<std::string> names;
            for (auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
                if (error) return std::nullopt;
                names.push_back(entries->path().filename().native());
            }
            // A failed increment turns the iterator into the end iterator, which leaves the loop
            // before its body runs again. Without this test a partly read folder would pass for a
            // complete list.
            if (error) return std::nullopt;
            return names;
        },
    };
}

CloudLocation CloudLocationFinder::location(std::string_view folderName, std::string path) {
    // Only the first dash divides: "GoogleDrive-a-b" gives "GoogleDrive" and "a-b". Without a dash
    // the prefix is the whole name and there is no suffix.
    const size_t dash = folderName.find('-');
    const std::string_view prefix = folderName.substr(0, dash);
    const std::optional<std::string_view> suffix =
        dash == std::string_view::npos ? std::nullopt : std::optional(folderName.substr(dash + 1));

    // Stays in place when no table entry matches: "Acme-Work" becomes the other provider "Acme",
    // displayed "Acme (Work)".
    CloudProvider provider = CloudProvider::other(std::string(prefix));
    for (const NamedProvider& named : storagePrefixes)
        if (text::canonicallyEqual(prefix, named.prefix)) {
            provider = named.make();
            break;
        }
    std::string displayName = provider.displayName();
    // An empty suffix or one that repeats the prefix adds nothing, so "Box-" and "Box-Box" are
    // both displayed as "Box".
    if (suffix && !suffix->empty() && !text::canonicallyEqual(*suffix, prefix))
        displayName += " (" + std::string(*suffix) + ")";
    return {std::move(provider), std::move(displayName), std::move(path)};
}

// The sort is stable, so locations whose names compare equal keep the order they were found in:
// storage folders before fixed ones.
void CloudLocationFinder::sortByDisplayName(std::vector<CloudLocation>& providers) {
    std::ranges::stable_sort(providers, [](const CloudLocation& a, const CloudLocation& b) {
        return text::localizedStandardCompare(a.displayName, b.displayName) == std::strong_ordering::less;
    });
}

std::vector<CloudLocation> CloudLocationFinder::locations(const ScanTree& tree, std::string_view home,
                                                          const Folders& folders) {
    const std::string base = normalizedPath(home);
    std::vector<CloudLocation> found;
    if (!folders.iCloudDrive.empty()) {
        std::string path = joined(base, folders.iCloudDrive);
        if (isFolderNode(tree, tree.nodeAtPath(path)))
            found.push_back({CloudProvider::iCloudDrive(), "iCloud Drive", std::move(path)});
    }

    std::vector<CloudLocation> providers;
    if (!folders.providerStorage.empty()) {
        const std::string storage = joined(base, folders.providerStorage);
        // When the tree lacks the storage folder, only this step is skipped; the fixed folders are
        // still tried.
        if (const auto storageNode = tree.nodeAtPath(storage))
            for (const int32_t child : tree.childIDs(*storageNode)) {
                // Symbolic links, files and hidden folders are no accounts.
                if (!tree.flags(child).contains(NodeFlags::directory) || isHidden(tree.rawName(child))) continue;
                // Displayed repaired, but the path keeps the exact bytes so the folder can be found again.
                providers.push_back(location(tree.name(child), joined(storage, tree.rawName(child))));
            }
    }
    for (const Folders::Fixed& fixed : folders.fixed) {
        std::string path = joined(base, fixed.folder);
        if (isFolderNode(tree, tree.nodeAtPath(path)))
            providers.push_back({fixed.provider, fixed.provider.displayName(), std::move(path)});
    }
    sortByDisplayName(providers);
    // Appended after sorting, so iCloud Drive keeps the first place whatever the providers are
    // called.
    found.insert(found.end(), providers.begin(), providers.end());
    return found;
}

std::vector<CloudLocation> CloudLocationFinder::locations(const std::string& home, const FileSystem& fileSystem,
                                                          const Folders& folders) {
    std::vector<CloudLocation> found;
    if (!folders.iCloudDrive.empty()) {
        // The home is joined with a plain "/", so one that ends in a slash would leave "//" in the
        // resulting paths.
        const std::string path = home + "/" + folders.iCloudDrive;
        if (fileSystem.isDirectory(path)) found.push_back({CloudProvider::iCloudDrive(), "iCloud Drive", path});
    }

    std::vector<CloudLocation> providers;
    if (!folders.providerStorage.empty()) {
        const std::string storage = home + "/" + folders.providerStorage;
        // A storage folder that cannot be listed counts as empty. value_or returns a list by
        // value, which the loop keeps alive after the temporary optional is gone.
        for (const std::string& name : fileSystem.listNames(storage).value_or(std::vector<std::string>())) {
            const std::string path = storage + "/" + name;
            // The name is tested first, which spares a file system call for hidden entries.
            if (isHidden(name) || !fileSystem.isDirectory(path)) continue;
            // Only the display name comes from the repaired text; the path keeps the listed bytes
            // so that it still opens the folder.
            providers.push_back(location(text::repairedUtf8(name), path));
        }
    }
    for (const Folders::Fixed& fixed : folders.fixed) {
        const std::string path = home + "/" + fixed.folder;
        if (fileSystem.isDirectory(path)) providers.push_back({fixed.provider, fixed.provider.displayName(), path});
    }
    sortByDisplayName(providers);
    found.insert(found.end(), providers.begin(), providers.end());
    return found;
}

} // namespace Tarnwick
