/*
 * Decides whether a path must stay where it is, first from its text and then from what the disk
 * says. The text check applies the general refusals, then either strips the data volume prefix and
 * starts again, cuts the path at a drive's top, or judges it from the disk's root. The in-volume
 * rules have the last word on the remaining components. The disk check repeats the text check with
 * links resolved, so resolving can add protection but not lift it.
 */
#include "Tarnwick/support/paths/ProtectedPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

#include "Tarnwick/support/PathParts.h"

namespace Tarnwick {

namespace {

// The size test comes first because std::equal reads as many parts as the prefix has. An empty
// prefix matches everything.
bool beginsWith(const std::vector<std::string_view>& parts, const std::vector<std::string>& prefix) {
    return parts.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), parts.begin());
}

std::string joinedAsPath(std::vector<std::string_view>::const_iterator first,
                         std::vector<std::string_view>::const_iterator last) {
    std::string path;
    for (auto part = first; part != last; ++part) {
        path += '/';
        path += *part;
    }
    return path.empty() ? std::string("/") : path;
}

// The path without its last component, as the text was passed: trailing slashes go first.
std::string_view parentText(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    // Doubled slashes leave some behind: "/a//b" is cut to "/a/", then trimmed to "/a".
    std::string_view parent = path.substr(0, slash);
    while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
    return parent;
}

std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Compares whole components, so the tree "/a/app" covers "/a/app/x" but not "/a/apple".
bool isAtOrInsideTree(const std::vector<std::string_view>& parts, const std::vector<std::string>& trees) {
    return std::ranges::any_of(trees, [&](const std::string& tree) {
        const std::vector<std::string_view> treeParts = pathParts(tree);
        return parts.size() >= treeParts.size() && std::equal(treeParts.begin(), treeParts.end(), parts.begin());
    });
}

// The parent resolved, the last name kept as it is, so that a link is judged as the link it is.
std::optional<std::string> canonicalForm(std::string_view path) {
    std::string text(path);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string name = text.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const std::optional<std::string> parent = realPath(slash == 0 ? std::string("/") : text.substr(0, slash));
    if (!parent) return std::nullopt;
    // The last name is not looked up, so a file already gone from an existing folder still gets a
    // form.
    return (*parent == "/" ? std::string() : *parent) + "/" + name;
}

} // namespace

// `atRoot` matters for a single component: directly in "/" any name is protected, on a drive just
// the names the table lists.
bool isProtectedInVolume(const std::vector<std::string_view>& c, bool atRoot, const ProtectedPathTable& table) {
    const size_t n = c.size();
    if (n == 0) return true;
    if (atRoot && n == 1) return true;
    // Must precede the system names: "var" is one of them on Linux and would otherwise protect
    // "/var/tmp/x".
    for (const std::vector<std::string>& temporary : table.temporaryFolders)
        if (beginsWith(c, temporary)) return n == temporary.size();
    if (table.systemTopLevelNames.contains(std::string(c[0]))) return true;
    if (table.privateRules && c[0] == "private") {
        if (n < 3) return true;
        if (c[1] == "tmp") return false;
        // For private/var/folders/ab/cd/T/x, n is 7 and c[5] is "T", so x may go while T itself,
        // with n 6, stays. The size test also keeps c[5] in range.
        if (n >= 7 && c[1] == "var" && c[2] == "folders" && (c[5] == "T" || c[5] == "C")) return false;
        return true;
    }
    if (!table.libraryName.empty() && c[0] == table.libraryName) return n < 3;
    if (!table.applicationsName.empty() && c[0] == table.applicationsName) return n == 1;
    if (!table.usersFolderName.empty() && c[0] == table.usersFolderName) {
        if (n < 3) return true;
        // Users/ann/Documents stays, Users/ann/Notes may go, and so may anything deeper.
        if (n == 3) return table.homeFolderNames.contains(std::string(c[2]));
        return false;
    }
    return false;
}

bool isProtectedPath(std::string_view path, std::optional<std::string_view> root, std::string_view home,
                     const ProtectedPathTable& table) {
    if (path == "/") return true;
    if (root && path == *root) return true;
    if (path == home) return true;
    if (!path.starts_with('/')) return true;
    std::vector<std::string_view> parts = pathParts(path);
    if (parts.empty()) return true;
    // Dots would mislead rules that read names: "/tmp/../etc" would pass as something inside
    // "/tmp".
    if (std::ranges::any_of(parts, [](std::string_view part) { return part == "." || part == ".."; })) return true;
    if (isAtOrInsideTree(parts, table.protectedTrees)) return true;
    if (!table.protectedFolders.empty() && table.protectedFolders.contains(joinedAsPath(parts.begin(), parts.end())))
        return true;
    // An empty prefix would match every path and recurse without end, hence the first test.
    if (!table.dataVolumePrefix.empty() && beginsWith(parts, table.dataVolumePrefix)) {
        if (parts.size() == table.dataVolumePrefix.size()) return true;
        return isProtectedPath(joinedAsPath(parts.begin() + table.dataVolumePrefix.size(), parts.end()), root, home, table);
    }
    std::vector<std::string_view> inVolume = parts;
    // With the macOS table "/tmp/x" becomes private/tmp/x and may go; unchanged, "tmp" would count
    // as a system name.
    if (table.privateAliases.contains(std::string(parts[0]))) inVolume.insert(inVolume.begin(), "private");
    for (const ProtectedPathTable::DriveFolder& drives : table.driveFolders) {
        if (!beginsWith(parts, drives.prefix)) continue;
        if (parts.size() <= drives.topDepth) return true;
        // With "mnt" at depth 2, "/mnt/usb/usr" is judged as "usr" and stays, while
        // "/mnt/usb/photos" may go.
        return isProtectedInVolume({parts.begin() + drives.topDepth, parts.end()}, false, table);
    }
    // Covers a home outside the users folder. The comparison is exact, so `home` must carry no
    // trailing slash.
    if (parentText(path) == home && table.homeFolderNames.contains(std::string(lastComponent(path)))) return true;
    return isProtectedInVolume(inVolume, true, table);
}

bool isProtectedOnDisk(std::string_view path, std::optional<std::string_view> root, std::string_view home,
                       const ProtectedPathTable& table) {
    if (isProtectedPath(path, root, home, table)) return true;
    const std::optional<std::string> canonical = canonicalForm(path);
    if (!canonical) {
        // Nothing at the path (its folder may have gone with it): there is nothing to protect, and the
        // check of the disk right before the move calls it gone. Anything else that cannot be resolved
        // stays protected.
        struct stat status {};
        // errno is read only after lstat fails. A refusal such as EACCES leaves this false, so the
        // path stays protected.
        const bool vanished = ::lstat(std::string(path).c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
        return !vanished;
    }
    const std::optional<std::string> canonicalHome = realPath(std::string(home));
    const std::optional<std::string> canonicalRoot = root ? realPath(std::string(*root)) : std::nullopt;
    // These views point into the optionals above, which must outlive the checks below.
    const std::string_view resolvedHome = canonicalHome ? std::string_view(*canonicalHome) : home;
    const std::optional<std::string_view> resolvedRoot =
        canonicalRoot ? std::optional<std::string_view>(*canonicalRoot) : root;
    // The three pairings not yet tried. If home "/home/ann" links to "/data/ann", the path
    // "/data/ann" matches only the resolved home.
    return isProtectedPath(path, resolvedRoot, resolvedHome, table) ||
           isProtectedPath(*canonical, root, home, table) ||
           isProtectedPath(*canonical, resolvedRoot, resolvedHome, table);
}

} // namespace Tarnwick
