/*
 * Turns the home folder and extra paths into prefixes once, then answers by comparing a path with
 * each.
 */
#include "Tarnwick/cloud/SyncedFolders.h"

#include <array>

#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

namespace {

constexpr std::array<std::string_view, 2> homeRelativeSyncedFolders{"Library/CloudStorage", "Library/Mobile Documents"};

// "/home/u" becomes "/home/u/", while "/" stays as it is, since "//" would match no ordinary path.
std::string folderPrefix(std::string_view path) {
    const std::string normalized = normalizedPath(path);
    return normalized == "/" ? normalized : normalized + "/";
}

} // namespace

SyncedFolders::SyncedFolders(std::string_view home, const std::vector<std::string>& extraPaths) {
    const std::string root = folderPrefix(home);
    for (std::string_view relative : homeRelativeSyncedFolders) prefixes.push_back(root + std::string(relative) + "/");
    for (const std::string& extra : extraPaths) prefixes.push_back(folderPrefix(extra));
}

// The prefix's final slash keeps siblings out: "/home/u/Library/CloudStorageOld" does not match.
bool SyncedFolders::contains(std::string_view path) const {
    for (const std::string& prefix : prefixes)
        if (text::hasCanonicalPrefix(path, prefix)) return true;
    return false;
}

} // namespace Tarnwick
