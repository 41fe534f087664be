#pragma once

#include <sys/types.h>

#include <functional>

namespace Tarnwick {

// The system calls through which files are read and written whole (saved scans, reports),
// replaceable so that tests can make a read, a write, an fsync or a rename fail, or stand in for a
// file system without unnamed temporary files. Each has the system call's contract (-1 and errno on
// failure).
struct FileCalls {
    std::function<ssize_t(int fd, void* buffer, size_t count, off_t offset)> pread;
    std::function<ssize_t(int fd, const void* buffer, size_t count)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fromFolder, const char* from, int toFolder, const char* to)> rename;
    // An unnamed file in the folder, open for writing (openat with O_TMPFILE).
    std::function<int(int folder, mode_t mode)> openUnnamed;

    static FileCalls system();
};

} // namespace Tarnwick
