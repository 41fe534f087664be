/*
 * Walks a path part by part, keeping the link-free prefix in `resolved` and the parts still to
 * visit in `rest`. A link's target is put in front of `rest`, so links within links need no
 * recursion. The walk ends at the last part, at a missing part or at the first refusal. When the
 * holding folder exists, found also records its identity; refusals made during the walk keep the
 * path as it was given, and refusalError and description later answer from the kind and the errno.
 */
#include "Tarnwick/platform/WriteTarget.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick {

namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int maxLinks = 40;

WriteTarget::Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return WriteTarget::Kind::regularFile;
    if (S_ISFIFO(mode)) return WriteTarget::Kind::fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return WriteTarget::Kind::device;
    if (S_ISSOCK(mode)) return WriteTarget::Kind::socket;
    if (S_ISDIR(mode)) return WriteTarget::Kind::folder;
    return WriteTarget::Kind::unknown;
}

// Empty parts are dropped, so "//a/b/" gives "a" and "b"; "." and ".." are kept for the walk to
// interpret.
std::deque<std::string> partsOf(std::string_view path) {
    std::deque<std::string> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Resolved paths are kept without a trailing slash, so the root is the empty text.
const char* asPath(const std::string& resolved) { return resolved.empty() ? "/" : resolved.c_str(); }

// The parent of "/a" is the empty text, which stands for the root, and the root's parent is again
// the root.
std::string parentOf(const std::string& resolved) {
    const std::size_t slash = resolved.rfind('/');
    return slash == std::string::npos ? std::string() : resolved.substr(0, slash);
}

// The kernel's protected_symlinks rule, for the link `link` found in the folder `folder`.
bool mayFollow(const std::string& folder, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat holder {};
    // A folder that cannot be examined counts as one whose links must not be followed.
    if (::stat(asPath(folder), &holder) != 0) return false;
    // Both bits are needed: /tmp with mode 1777 is shared, while a folder of mode 0755 or 0777 is
    // not.
    const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
    return !shared || holder.st_uid == link.st_uid;
}

std::optional<std::string> linkText(const std::string& path) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0) return std::nullopt;
    // readlink cuts a long target without an error and adds no terminator, so a completely filled
    // buffer may hold only part of the target. Using it could lead to a different file.
    if (static_cast<std::size_t>(length) == sizeof buffer) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

WriteTarget refused(WriteTarget::Kind kind, const std::string& path, int error) { return {kind, path, error}; }

// A target found at `file` (absolute, no links), with the identity of the folder that holds it.
WriteTarget found(WriteTarget::Kind kind, std::string file) {
    struct stat folder {};
    if (::stat(asPath(parentOf(file)), &folder) != 0) return refused(WriteTarget::Kind::unknown, file, errno);
    // kindOf gives unknown for a mode it does not recognise. No system call failed then, so an
    // errno is supplied here.
    const int error = kind == WriteTarget::Kind::unknown ? EINVAL : 0;
    return {kind, std::move(file), error, folder.st_dev, folder.st_ino};
}

// The holding folder does not exist yet, so its device and inode stay 0 in the result.
WriteTarget missingWithin(std::string file, const std::deque<std::string>& rest) {
    for (const std::string& part : rest) file += "/" + part;
    return {WriteTarget::Kind::missing, std::move(file), 0};
}

} // namespace

WriteTarget WriteTarget::resolve(const std::string& path) {
    if (path.empty()) return refused(Kind::unknown, path, ENOENT);
    std::string resolved;
    if (!path.starts_with('/')) {
        // With a null buffer getcwd allocates the text itself, so it has to be released with free.
        const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
        if (!current) return refused(Kind::unknown, path, errno);
        resolved = current.get();
        // The root must be the empty text, or joining "/" and a part would give "//part".
        if (resolved == "/") resolved.clear();
    }
    std::deque<std::string> rest = partsOf(path);
    int links = 0;
    bool followingFinalLink = false;
    while (!rest.empty()) {
        std::string part = std::move(rest.front());
        rest.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            // `resolved` contains no links, so cutting its last part gives the real parent, even
            // when a link led here. At the root this changes nothing.
            resolved = parentOf(resolved);
            continue;
        }
        const bool last = rest.empty();
        std::string candidate = resolved + "/" + part;
        struct stat status {};
        if (::lstat(candidate.c_str(), &status) != 0) {
            // Saved at once, before another call can overwrite errno.
            const int error = errno;
            // Has to come before the two checks below, which would report the absent target of a
            // final link as a file that may be created.
            if (error == ENOENT && followingFinalLink) return refused(Kind::linkToNothing, path, 0);
            if (error == ENOENT && last) return found(Kind::missing, std::move(candidate));
            // A folder still to be made: nothing there can be a link, and the writer meets ENOENT itself.
            if (error == ENOENT) return missingWithin(std::move(candidate), rest);
            return refused(Kind::unknown, path, error);
        }
        if (S_ISLNK(status.st_mode)) {
            // The count covers the whole path, so 40 links are followed and the 41st ends the
            // walk; this also stops links that point at each other.
            if (++links > maxLinks) return refused(Kind::unknown, path, ELOOP);
            // `resolved` is still the folder that holds the link, and its ownership is judged
            // before the target is read.
            if (!mayFollow(resolved, status)) return refused(Kind::plantedLink, path, 0);
            const std::optional<std::string> target = linkText(candidate);
            if (!target) return refused(Kind::unknown, path, errno);
            // Stays set for the rest of the walk, so a target missing any of its folders, or
            // reached through further links, is also a link to nothing.
            if (last) followingFinalLink = true;
            // A relative target starts from the link's own folder, which `resolved` still names
            // because the link was never added to it.
            if (target->starts_with('/')) resolved.clear();
            const std::deque<std::string> parts = partsOf(*target);
            // For /a/l/x with l pointing to "../b", `rest` becomes "..", "b", "x" and the walk
            // arrives at /b/x.
            rest.insert(rest.begin(), parts.begin(), parts.end());
            continue;
        }
        if (last) return found(kindOf(status.st_mode), std::move(candidate));
        // More parts follow, and only a folder can hold them.
        if (!S_ISDIR(status.st_mode)) return refused(Kind::unknown, path, ENOTDIR);
        resolved = std::move(candidate);
    }
    // The path ended in a folder part: "/", "." or "..".
    struct stat status {};
    if (::lstat(asPath(resolved), &status) != 0) return refused(Kind::unknown, path, errno);
    // The root is spelled out here so that `file` is never empty for a path that was found.
    return found(kindOf(status.st_mode), resolved.empty() ? std::string("/") : resolved);
}

// Planted links and links to nothing are stored with error 0, so their errno is derived from the
// kind. A result of 0 means the target may be written.
int WriteTarget::refusalError() const {
    switch (kind) {
    case Kind::missing:
    case Kind::regularFile: return 0;
    case Kind::folder: return EISDIR;
    case Kind::linkToNothing: return ENOENT;
    case Kind::plantedLink: return EACCES;
    case Kind::unknown: return error != 0 ? error : EINVAL;
    case Kind::fifo:
    case Kind::device:
    case Kind::socket: return EINVAL;
    }
    return EINVAL;
}

std::string WriteTarget::description() const {
    switch (kind) {
    case Kind::missing: return "missing";
    case Kind::regularFile: return "a regular file";
    case Kind::fifo: return "a FIFO";
    case Kind::device: return "a device";
    case Kind::socket: return "a socket";
    case Kind::folder: return "a folder";
    case Kind::linkToNothing: return "a link to nothing";
    case Kind::plantedLink: return "a link another user made in a shared folder";
    case Kind::unknown: return error != 0 ? std::strerror(error) : "neither a file nor a folder";
    }
    return "unknown";
}

// For "/x" the parent is the empty text, turned back into "/" so that callers can open it.
std::string WriteTarget::folder() const {
    const std::string parent = parentOf(file);
    return parent.empty() ? std::string("/") : parent;
}

// Empty when `file` is "/"; a refused relative path without a slash is returned whole.
std::string WriteTarget::name() const {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

} // namespace Tarnwick
