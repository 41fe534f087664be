#include "Tarnwick/platform/WriteTarget.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace Tarnwick {

namespace {

WriteTarget::Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return WriteTarget::Kind::regularFile;
    if (S_ISFIFO(mode)) return WriteTarget::Kind::fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return WriteTarget::Kind::device;
    if (S_ISSOCK(mode)) return WriteTarget::Kind::socket;
    if (S_ISDIR(mode)) return WriteTarget::Kind::folder;
    return WriteTarget::Kind::unknown;
}


} // namespace

WriteTarget WriteTarget::resolve(const std::string& path) {
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        if (errno == ENOENT) return {Kind::missing, path, 0};
        return {Kind::unknown, path, errno};
    }
    if (!S_ISLNK(own.st_mode)) {
        const Kind kind = kindOf(own.st_mode);
        return {kind, path, kind == Kind::unknown ? EINVAL : 0};
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        if (errno == ENOENT) return {Kind::linkToNothing, path, 0};
        return {Kind::unknown, path, errno};
    }
    const Kind kind = kindOf(target.st_mode);
    if (kind != Kind::regularFile) return {kind, path, kind == Kind::unknown ? EINVAL : 0};
    // The new file replaces the link's target, so the link itself stays.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return {Kind::unknown, path, errno};
    return {kind, std::string(resolved.get()), 0};
}

int WriteTarget::refusalError() const {
    switch (kind) {
    case Kind::missing:
    case Kind::regularFile: return 0;
    case Kind::folder: return EISDIR;
    case Kind::linkToNothing: return ENOENT;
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
    case Kind::unknown: return error != 0 ? std::strerror(error) : "neither a file nor a folder";
    }
    return "unknown";
}

} // namespace Tarnwick
