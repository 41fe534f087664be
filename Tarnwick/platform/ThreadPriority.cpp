/*
 * Raises the calling thread's nice value, but only when it is below the one asked for.
 */
#include "Tarnwick/platform/ThreadPriority.h"

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace Tarnwick {

void lowerCurrentThreadPriority(int niceness) {
    const auto thread = static_cast<id_t>(gettid());
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure of
    // getpriority.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0 || current >= niceness) return;
    (void)setpriority(PRIO_PROCESS, thread, niceness);
}

} // namespace Tarnwick
