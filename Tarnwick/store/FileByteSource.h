#pragma once

#include <expected>
#include <string>

#include "Tarnwick/store/ByteSource.h"
#include "Tarnwick/platform/FileCalls.h"

namespace Tarnwick {

// An outside file opened for reading without trusting it: a final symbolic link is not followed,
// opening never blocks (a FIFO named like a saved scan is refused, not waited on), anything but a
// regular file is refused, and the size is fixed by fstat when it is opened. Reads use pread, never
// a memory map: a file truncated by another process would fault the reader instead of failing a read.
class FileByteSource final : public ByteSource {
public:
    // Why a file could not be opened: an errno value; EINVAL when it is not a regular file.
    using OpenError = int;

    static std::expected<FileByteSource, OpenError> open(const std::string& path, FileCalls calls = FileCalls::system());

    FileByteSource(FileByteSource&& other) noexcept;
    FileByteSource& operator=(FileByteSource&& other) noexcept;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;
    ~FileByteSource() override;

    uint64_t size() const override { return size_; }
    // A read that ends early (the file shrank) or fails counts as a failure.
    bool readAt(uint64_t offset, std::span<std::byte> into) const override;

    // The identity of the file opened, to make sure a file about to be deleted is still this one.
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }

private:
    FileByteSource(int fd, uint64_t size, dev_t device, ino_t inode, FileCalls calls)
        : fd_(fd), size_(size), device_(device), inode_(inode), calls_(std::move(calls)) {}

    int fd_ = -1;
    uint64_t size_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    FileCalls calls_;
};

} // namespace Tarnwick
