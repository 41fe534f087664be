/*
 * Reads a whole file into memory after checking type and size on the open descriptor, so that a
 * path replaced meanwhile cannot make the checks and the reads concern different files.
 */
#include "Tarnwick/platform/RegularFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarnwick {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::expected<std::string, int> readRegularFile(const std::string& path, size_t maxBytes) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the type check could
    // refuse it.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return std::unexpected(errno);
    struct stat status{};
    if (::fstat(file.fd, &status) != 0) return std::unexpected(errno);
    if (!S_ISREG(status.st_mode)) return std::unexpected(EINVAL);
    if (static_cast<uint64_t>(status.st_size) > maxBytes) return std::unexpected(EFBIG);

    // Reading stops at the size fstat gave, so a growing file cannot exceed maxBytes.
    std::string contents(static_cast<size_t>(status.st_size), '\0');
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t got = ::pread(file.fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        if (got == 0) break; // the file shrank while we read it
        done += static_cast<size_t>(got);
    }
    contents.resize(done);
    return contents;
}

} // namespace Tarnwick
