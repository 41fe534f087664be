/*
 * Opens a regular file and serves exact byte ranges from it through a descriptor that one object
 * owns. The file type, size and identity are taken from the same descriptor that is later read, so
 * a path swapped in between cannot mix two files. Each read is checked against that recorded size
 * and then carries its own offset to pread, so concurrent readers share no file position.
 */
#include "Tarnwick/store/FileByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Tarnwick {

std::expected<FileByteSource, FileByteSource::OpenError> FileByteSource::open(const std::string& path, FileCalls calls) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::unexpected(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::unexpected(EINVAL);
    }
    return FileByteSource(fd, static_cast<uint64_t>(status.st_size), status.st_dev, status.st_ino, std::move(calls));
}

// The moved-from object keeps -1, so its destructor closes nothing.
FileByteSource::FileByteSource(FileByteSource&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), device_(other.device_), inode_(other.inode_),
      calls_(std::move(other.calls_)) {}

FileByteSource& FileByteSource::operator=(FileByteSource&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        device_ = other.device_;
        inode_ = other.inode_;
        calls_ = std::move(other.calls_);
    }
    return *this;
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileByteSource::readAt(uint64_t offset, std::span<std::byte> into) const {
    // Compared by subtraction so that offset plus length cannot wrap: with size 100 and offset 90,
    // 20 bytes are refused because only 10 remain.
    if (offset > size_ || into.size() > size_ - offset) return false;
    // One call reads at most about 2 GiB on Linux, so a large column takes a few.
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = calls_.pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace Tarnwick
