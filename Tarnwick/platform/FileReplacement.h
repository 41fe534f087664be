#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

#include "Tarnwick/platform/WriteTarget.h"

namespace Tarnwick {

// Writes a file that replaces another only once it is whole: the bytes go to a hidden temporary file
// beside the target, every write is checked, the file is synced and closed, and only then renamed over
// the target, whose folder is synced last. Until `commit` succeeds the earlier file stays as it was; a
// replacement dropped uncommitted removes its temporary file. A target that is not a regular file (a FIFO,
// a device, a socket, a folder, a link to nothing) is refused before anything is opened; a link to a
// regular file replaces that file and keeps the link.
//
// A new file gets `mode` (less the umask); a replaced file keeps the permissions it had. Any thread.
class FileReplacement {
public:
    static std::expected<FileReplacement, std::error_code> begin(const std::string& path, mode_t mode = 0666);
    // The whole of `bytes` as one replacement.
    static std::error_code replace(const std::string& path, std::string_view bytes, mode_t mode = 0666);

    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // Appends all of `bytes`; the first failure sticks and fails `commit` too.
    std::error_code write(std::string_view bytes);
    std::error_code commit();

    const std::string& target() const { return target_; }

private:
    FileReplacement(std::string target, std::string temporary, int fd);
    void discard() noexcept;

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    std::error_code failure_;
};

} // namespace Tarnwick
