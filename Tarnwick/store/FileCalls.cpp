/*
 * Fills the table of replaceable calls with the platform's own functions, unwrapped.
 */
#include "Tarnwick/store/FileCalls.h"

#include <cstdio>
#include <unistd.h>

namespace Tarnwick {

FileCalls FileCalls::system() {
    return FileCalls{
        .pread = ::pread,
        .write = ::write,
        .fsync = ::fsync,
        .rename = ::rename,
    };
}

} // namespace Tarnwick
