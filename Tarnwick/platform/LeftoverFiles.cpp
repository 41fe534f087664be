/*
 * Deletes temporary files that no writer holds any more. removeStale lists a folder and picks
 * candidates by name, type, owner and age, while removeUnlessInUse looks each name up afresh,
 * tries its lock and does the deleting. Nothing is kept between the two, so a file that vanished
 * after the listing simply counts as gone.
 */
#include "Tarnwick/platform/LeftoverFiles.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Tarnwick/platform/FileReplacement.h"

namespace Tarnwick {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

constexpr std::chrono::seconds aDay{86'400};

} // namespace

int LeftoverFiles::removeUnlessInUse(int folder, const char* name) {
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
    int fd = -1;
    if (S_ISREG(named.st_mode)) {
        // O_NONBLOCK keeps the open from hanging if a FIFO has taken the name since the fstatat.
        fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // A writer keeps the lock until its rename; the name is deleted while this holds the lock, so a
        // writer that created the file a moment ago and has not locked it yet sees it gone and starts again.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return 0;
        }
        // The lock belongs to the opened file, not to its name. If the name now leads to another
        // inode, that one's lock was never tried, so it stays.
        struct stat opened {};
        struct stat now {};
        if (fd >= 0 && (::fstat(fd, &opened) != 0 || ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 ||
                        !sameFile(opened, now))) {
            ::close(fd);
            return 0;
        }
    }
    const int removed = ::unlinkat(folder, name, 0) == 0 || errno == ENOENT ? 0 : errno;
    if (fd >= 0) ::close(fd);
    return removed;
}

void LeftoverFiles::removeStale(int folder, std::chrono::system_clock::time_point now) {
    // closedir closes the descriptor given to fdopendir, so the listing needs its own; `folder`
    // remains the caller's.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    struct CloseFolder {
        void operator()(DIR* opened) const { ::closedir(opened); }
    };
    const std::unique_ptr<DIR, CloseFolder> entries(::fdopendir(listing));
    if (!entries) {
        ::close(listing);
        return;
    }
    // With `now` at 200,000 s this is 113,600: a file changed at 113,600 stays, one changed at
    // 113,599 may go.
    const auto oldest = std::chrono::system_clock::to_time_t(now - aDay);
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!FileReplacement::isTemporaryName(entry->d_name)) continue;
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || status.st_uid != user || status.st_mtime >= oldest) continue;
        removeUnlessInUse(folder, entry->d_name);
    }
}

} // namespace Tarnwick
