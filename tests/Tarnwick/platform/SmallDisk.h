#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs mounted on `where`, in a mount namespace of the process's own so that nothing leaks out
// of the test; `fill` then takes every free byte, so that the next write meets a full disk. Needs the
// right to mount (root); `reason` says why not otherwise.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& where, const char* size = "size=64k") : path_(where) {
        if (::unshare(CLONE_NEWNS) != 0) {
            reason_ = std::string("no mount namespace: ") + std::strerror(errno);
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("velorin-small", where.c_str(), "tmpfs", 0, size) != 0) {
            reason_ = std::string("mounting is not permitted: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }

    // Writes a filler file until the disk refuses more; true when it ended full.
    bool fill() const {
        const int fd = ::open((path_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::string block(4096, 'f');
        int error = 0;
        for (;;) {
            if (::write(fd, block.data(), block.size()) < 0) {
                error = errno;
                if (error == EINTR) continue;
                break;
            }
        }
        // Less than a block may still be free.
        while (::write(fd, "f", 1) == 1) {}
        ::close(fd);
        return error == ENOSPC;
    }

private:
    std::string path_;
    std::string reason_;
    bool mounted_ = false;
};
