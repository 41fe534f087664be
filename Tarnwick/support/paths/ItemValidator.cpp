#include "Tarnwick/support/paths/ItemValidator.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <utility>

#include "Tarnwick/platform/DeviceNumber.h"

namespace Tarnwick {

namespace {

EntryKind kindOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFDIR: return EntryKind::directory;
    case S_IFREG: return EntryKind::file;
    case S_IFLNK: return EntryKind::symlink;
    default: return EntryKind::special;
    }
}

} // namespace

ItemValidator::ItemValidator() : statusCall(&ItemValidator::systemStatus) {}

ItemValidator::ItemValidator(StatusCall statusCall) : statusCall(std::move(statusCall)) {}

int ItemValidator::systemStatus(const char* path, struct stat& status) {
    return fstatat(AT_FDCWD, path, &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

ValidationOutcome ItemValidator::validate(const RecordedItem& item) const {
    // No name holds a NUL byte: the C path would stop early and name another item.
    if (item.path.find('\0') != std::string_view::npos) return ValidationOutcome::missing;
    const std::string path(item.path);
    struct stat status {};
    if (const int error = statusCall(path.c_str(), status); error != 0)
        return error == ENOENT || error == ENOTDIR ? ValidationOutcome::missing : ValidationOutcome::changed;

    if (encodedDevice(status.st_dev) != item.identity.device || status.st_ino != item.identity.inode)
        return ValidationOutcome::changed;
    // A freed inode number is handed out again at once: a folder replaced by a file, or a file by a
    // link, can carry the old identity.
    if (kindOf(status.st_mode) != item.kind) return ValidationOutcome::changed;
    if (!item.isFolder) {
        const uint64_t size = status.st_size < 1 ? 0 : static_cast<uint64_t>(status.st_size);
        if (size != item.size) return ValidationOutcome::changed;
    }
    if (!item.modifiedNanoseconds) return ValidationOutcome::same;
    if (status.st_mtim.tv_sec != item.modifiedSeconds || status.st_mtim.tv_nsec != *item.modifiedNanoseconds)
        return ValidationOutcome::changed;
    return ValidationOutcome::same;
}

} // namespace Tarnwick
