#pragma once

#include <chrono>
#include <string_view>

namespace Tarnwick {

// Temporary files that an interrupted write left behind. A writer holds LOCK_EX (flock) on its
// temporary file from the moment it exists until it is renamed into place, so a file whose lock can be
// taken belongs to no writer that is still running, and only such a file is deleted: a second window
// or a second export never breaks a write in progress.
class LeftoverFiles {
public:
    // Deletes `name` in the folder `folder` (a descriptor, or AT_FDCWD with a path) unless a writer
    // holds it. Anything that is not a regular file is never a writer's and is deleted as it is. 0 when
    // it is gone or in use, else the deletion's errno.
    static int removeUnlessInUse(int folder, const char* name);

    // Deletes from `folder` the user's own regular files named as FileReplacement names its temporary
    // files that were last changed more than a day before `now` and are not in use. Other users' files
    // stay: in a shared folder they are none of the user's business.
    static void removeStale(int folder, std::chrono::system_clock::time_point now);
};

} // namespace Tarnwick
