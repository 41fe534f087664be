/*
 * Confirms the cause of a failed open by examining the entry itself, since ENOTDIR also arises for
 * an ordinary file.
 */
#include "Tarnwick/scan/RefusedLink.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace Tarnwick {

bool isRefusedLink(int openError, int base, const char* path) {
    if (openError != ELOOP && openError != ENOTDIR) return false;
    struct stat status;
    return ::fstatat(base, path, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

} // namespace Tarnwick
