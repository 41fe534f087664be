/*
 * Builds the application's folders from the environment's base directories and decides whether a
 * path lies in one of them. contains() turns the path and each folder into canonical parts and
 * looks for the folder's parts at the start of the path's. Links are resolved by realpath(3) as
 * far as the path exists, so the answer depends on the disk at the time of the call.
 */
#include "Tarnwick/support/paths/AppDirectories.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace Tarnwick {

namespace {

// The parts of a path: split at "/", empty parts and "." dropped.
std::vector<std::string> partsOf(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

bool hasParentPart(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::string> resolved(const std::string& path) {
    // Given no buffer, realpath allocates the result itself, so it is released with free.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

bool startsWith(const std::vector<std::string>& parts, const std::vector<std::string>& prefix) {
    // The length goes first because std::equal reads as many parts as the prefix has.
    return parts.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), parts.begin());
}

} // namespace

std::string AppDirectories::applicationSupport() const {
    return environment_.dataHome() + "/" + std::string(folderName);
}

std::string AppDirectories::caches() const { return environment_.cacheHome() + "/" + std::string(folderName); }

std::string AppDirectories::logs() const { return environment_.stateHome() + "/" + std::string(folderName); }

std::string AppDirectories::settings() const { return environment_.configHome() + "/" + std::string(folderName); }

std::vector<std::string> AppDirectories::canonicalParts(std::string_view path) {
    const std::vector<std::string> parts = partsOf(path);
    std::string prefix;
    std::vector<size_t> ends; // prefix length after each part
    ends.reserve(parts.size());
    for (const std::string& part : parts) {
        prefix += "/" + part;
        ends.push_back(prefix.size());
    }
    // Tries the whole path first, then one part fewer each time. If /a/b links to /x and /a/b/c
    // does not exist, k = 3 fails, k = 2 gives x, and c is appended: x, c.
    for (size_t k = parts.size(); k >= 1; --k) {
        const std::optional<std::string> real = resolved(prefix.substr(0, ends[k - 1]));
        if (!real) continue;
        std::vector<std::string> canonical = partsOf(*real);
        canonical.insert(canonical.end(), parts.begin() + static_cast<std::ptrdiff_t>(k), parts.end());
        return canonical;
    }
    return parts;
}

bool AppDirectories::contains(std::string_view path) const {
    // Refused as written: partsOf() keeps "..", and below the deepest existing ancestor nothing
    // would resolve it.
    if (hasParentPart(path)) return false;
    const std::vector<std::string> location = canonicalParts(path);
    for (const std::string& folder : {applicationSupport(), caches(), logs()}) {
        if (startsWith(location, canonicalParts(folder))) return true;
    }
    return false;
}

} // namespace Tarnwick
