/*
 * Writes a file's bytes to a uniquely named temporary beside the target, then puts it in place by
 * rename. Both replace overloads share one path: the byte-string form wraps its bytes in a
 * producer, and writeAndSync feeds the producer's pieces to writeAll. The rename comes only after
 * the temporary was written, synced and closed without error, since it is what makes the new bytes
 * visible under the target name. Writes, syncs and the rename go through the given FileCalls,
 * while open, close and unlink are called directly.
 */
#include "Tarnwick/store/DurableFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "Tarnwick/support/RandomUuid.h"

namespace Tarnwick {

namespace {

using Error = DurableFileWriter::Error;

std::unexpected<Error> failure(std::string step, int errorNumber) {
    return std::unexpected(Error{std::move(step), errorNumber});
}

// Loops over short writes; EINTR is retried.
std::expected<void, Error> writeAll(int fd, std::string_view bytes, const FileCalls& calls) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return failure("write", errno);
        // A write that accepts nothing sets no errno, so EIO stands in and the loop cannot spin
        // forever.
        if (wrote == 0) return failure("write", EIO);
        done += static_cast<size_t>(wrote);
    }
    return {};
}

std::expected<void, Error> writeAndSync(const std::string& path, const DurableFileWriter::Producer& produce,
                                        const FileCalls& calls) {
    // O_EXCL makes an existing entry of that name a failure, so no other file is written into.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return failure("create", errno);
    std::optional<Error> writeError;
    auto written = produce([&](std::string_view piece) {
        // After the first failure later pieces are refused unwritten, so a producer that ignores
        // the result can neither leave a gap in the middle nor replace the first error.
        if (writeError) return false;
        if (auto wrote = writeAll(fd, piece, calls); !wrote) writeError = std::move(wrote.error());
        return !writeError;
    });
    // Must come before the sync: a producer may report success although a write failed, as the
    // byte-string overload does.
    if (writeError) written = std::unexpected(std::move(*writeError));
    if (written && calls.fsync(fd) != 0) written = failure("sync", errno);
    // The close runs in every case, but its error counts only when nothing failed earlier.
    if (::close(fd) != 0 && written) written = failure("close", errno);
    return written;
}

} // namespace

std::string DurableFileWriter::Error::description() const {
    return "cannot " + step + " (" + std::strerror(errorNumber) + ")";
}

std::expected<void, Error> DurableFileWriter::replace(const std::string& directory, const std::string& name,
                                                      std::string_view bytes, const FileCalls& calls) {
    return replace(
        directory, name,
        [bytes](const PieceWriter& write) -> std::expected<void, Error> {
            write(bytes);
            return {};
        },
        calls);
}

std::expected<void, Error> DurableFileWriter::replace(const std::string& directory, const std::string& name,
                                                      const Producer& produce, const FileCalls& calls) {
    const std::optional<std::string> uuid = randomUuidText();
    if (!uuid) return failure("make a temporary name", EIO);
    const std::string target = directory + "/" + name;
    const std::string temporary = directory + "/." + name + "." + *uuid + ".tmp";
    if (auto written = writeAndSync(temporary, produce, calls); !written) {
        ::unlink(temporary.c_str());
        return written;
    }
    if (calls.rename(temporary.c_str(), target.c_str()) != 0) {
        // Saved first, since unlink may change errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure("rename", error);
    }
    // Without this the rename itself may be lost in a power cut.
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return failure("open the folder", errno);
    const int synced = calls.fsync(folder);
    const int error = errno;
    ::close(folder);
    if (synced != 0) return failure("sync the folder", error);
    return {};
}

} // namespace Tarnwick
