#pragma once

#include <sys/types.h>

#include <functional>

namespace Tarnwick {

// The system calls through which saved scans are read and written, replaceable so that tests can
// make a read, a write, an fsync or a rename fail. Each has the system call's contract (-1 and
// errno on failure).
struct FileCalls {
    std::function<ssize_t(int fd, void* buffer, size_t count, off_t offset)> pread;
    std::function<ssize_t(int fd, const void* buffer, size_t count)> write;
    std::function<int(int fd)> fsync;
    std::function<int(const char* from, const char* to)> rename;

    static FileCalls system();
};

} // namespace Tarnwick
