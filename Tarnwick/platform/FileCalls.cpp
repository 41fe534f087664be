/*
 * Binds each replaceable call to the real system call.
 */
#include "Tarnwick/platform/FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Tarnwick {

FileCalls FileCalls::system() {
    // O_TMPFILE takes a directory as its path, so "." makes the unnamed file in `folder` itself.
    return FileCalls{
        .pread = ::pread,
        .write = ::write,
        .fsync = ::fsync,
        .rename = ::renameat,
        .openUnnamed = [](int folder, mode_t mode) { return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); },
    };
}

} // namespace Tarnwick
