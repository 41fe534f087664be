#include "Tarnwick/support/paths/ProtectedSubtree.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Tarnwick/support/PathParts.h"

// Mirrors isProtectedPath rule by rule. A path below the folder is the folder's components followed by
// at least one more, so each rule either settles for every such path or depends on what follows.
namespace Tarnwick {

namespace {

using Parts = std::vector<std::string_view>;

template <typename Prefix>
bool beginsWith(const Parts& parts, const Prefix& prefix) {
    return parts.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), parts.begin());
}

// `parts` is shorter than `longer` and agrees with its beginning: a path below may or may not reach it.
template <typename Longer>
bool leadsInto(const Parts& parts, const Longer& longer) {
    return parts.size() < longer.size() && std::equal(parts.begin(), parts.end(), longer.begin());
}

std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

bool mayLieBelow(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.starts_with(folder);
}

// isProtectedInVolume for every list of components that begins with `c` and has at least one more.
ProtectedSubtree inVolumeBelow(const Parts& c, const ProtectedPathTable& table) {
    if (c.empty()) return ProtectedSubtree::some; // the first name below decides
    for (const std::vector<std::string>& temporary : table.temporaryFolders) {
        if (beginsWith(c, temporary)) return ProtectedSubtree::none; // longer than the folder: not protected
        if (leadsInto(c, temporary)) return ProtectedSubtree::some;
    }
    const std::string first(c[0]);
    if (table.systemTopLevelNames.contains(first)) return ProtectedSubtree::all;
    if (table.privateRules && first == "private")
        return c.size() >= 2 && c[1] == "tmp" ? ProtectedSubtree::none : ProtectedSubtree::some;
    if (!table.libraryName.empty() && first == table.libraryName)
        return c.size() >= 2 ? ProtectedSubtree::none : ProtectedSubtree::some;
    if (!table.applicationsName.empty() && first == table.applicationsName) return ProtectedSubtree::none;
    if (!table.usersFolderName.empty() && first == table.usersFolderName)
        return c.size() >= 3 ? ProtectedSubtree::none : ProtectedSubtree::some;
    return ProtectedSubtree::none;
}

// The rules after the root, home, link-free and protected-tree checks.
ProtectedSubtree rulesBelow(const Parts& parts, std::optional<std::string_view> root, std::string_view home,
                            const ProtectedPathTable& table) {
    if (parts.empty()) return ProtectedSubtree::some; // "/": everything directly in it is protected, deeper not
    if (!table.dataVolumePrefix.empty()) {
        if (beginsWith(parts, table.dataVolumePrefix)) {
            if (parts.size() == table.dataVolumePrefix.size()) return ProtectedSubtree::some;
            std::string rest;
            for (auto part = parts.begin() + table.dataVolumePrefix.size(); part != parts.end(); ++part) {
                rest += '/';
                rest += *part;
            }
            return protectedBelow(rest, root, home, table);
        }
        if (leadsInto(parts, table.dataVolumePrefix)) return ProtectedSubtree::some;
    }
    for (const ProtectedPathTable::DriveFolder& drives : table.driveFolders) {
        if (beginsWith(parts, drives.prefix)) {
            if (parts.size() < drives.topDepth) return ProtectedSubtree::some;
            return inVolumeBelow(Parts(parts.begin() + drives.topDepth, parts.end()), table);
        }
        if (leadsInto(parts, drives.prefix)) return ProtectedSubtree::some;
    }
    Parts inVolume = parts;
    if (table.privateAliases.contains(std::string(parts[0]))) inVolume.insert(inVolume.begin(), "private");
    return inVolumeBelow(inVolume, table);
}

} // namespace

ProtectedSubtree protectedBelow(std::string_view folder, std::optional<std::string_view> root, std::string_view home,
                                const ProtectedPathTable& table) {
    if (!folder.starts_with('/')) return ProtectedSubtree::all;
    const Parts parts = pathParts(folder);
    if (std::ranges::any_of(parts, [](std::string_view part) { return part == "." || part == ".."; }))
        return ProtectedSubtree::all;
    bool treeBelow = false;
    for (const std::string& tree : table.protectedTrees) {
        const Parts treeParts = pathParts(tree);
        if (beginsWith(parts, treeParts)) return ProtectedSubtree::all;
        treeBelow = treeBelow || leadsInto(parts, treeParts);
    }
    const ProtectedSubtree rules = rulesBelow(parts, root, home, table);
    if (rules == ProtectedSubtree::all) return rules;
    // The root or the home itself below, or the home's standard folders directly inside it.
    const std::string_view trimmed = withoutTrailingSlashes(folder);
    const bool homeHere = home == trimmed || mayLieBelow(home, trimmed);
    // A folder protected itself (a user folder away from the home, another account's home) makes
    // the path decide above it, and leaves what it holds to the other rules.
    const bool folderBelow =
        std::ranges::any_of(table.protectedFolders, [&](const std::string& held) { return mayLieBelow(held, trimmed); });
    if (treeBelow || folderBelow || homeHere || (root && mayLieBelow(*root, trimmed))) return ProtectedSubtree::some;
    return rules;
}

} // namespace Tarnwick
