#pragma once

#include <functional>
#include <string_view>

#include <linux/openat2.h>

namespace Tarnwick {

// Opens a folder below an open folder by a relative path, following no symbolic link on the way:
// openat2 with RESOLVE_NO_SYMLINKS, in pieces short enough for the system's path limit. Where
// openat2 is missing (ENOSYS) or refused (EPERM, as seccomp filters in containers do), each
// component is opened in turn with O_NOFOLLOW. A link anywhere fails with ELOOP.
struct BeneathOpener {
    // Follows the system call's contract: a descriptor, or -1 with errno set.
    using Openat2 = std::function<int(int base, const char* path, const open_how& how)>;

    Openat2 openat2 = systemOpenat2;

    // A descriptor of the folder at `below` (not empty, no leading "/") under `base`, opened with
    // O_RDONLY | O_DIRECTORY | O_CLOEXEC; or -1 with errno set.
    int open(int base, std::string_view below) const;

    static int systemOpenat2(int base, const char* path, const open_how& how);

private:
    int openInPieces(int base, std::string_view below) const;
    static int openComponentwise(int base, std::string_view below);
};

} // namespace Tarnwick
