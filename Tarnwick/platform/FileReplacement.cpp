#include "Tarnwick/platform/FileReplacement.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include <fmt/format.h>

namespace Tarnwick {

namespace {

std::error_code errorOf(int number) { return {number, std::generic_category()}; }
std::error_code lastError() { return errorOf(errno); }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// ".<name>.<16 hex digits>.tmp" beside the target; long names are cut so the whole stays a legal name.
std::string temporaryName(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        random = static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(::time(nullptr));
    }
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + "." + name.substr(0, 200) + fmt::format(".{:016x}.tmp", random);
}

// A folder that cannot be synced (some file systems refuse) does not undo a rename that happened.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileReplacement::FileReplacement(std::string target, std::string temporary, int fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})),
      fd_(std::exchange(other.fd_, -1)), failure_(other.failure_) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, {});
        fd_ = std::exchange(other.fd_, -1);
        failure_ = other.failure_;
    }
    return *this;
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(std::exchange(temporary_, {}).c_str());
}

std::expected<FileReplacement, std::error_code> FileReplacement::begin(const std::string& path, mode_t mode) {
    const WriteTarget target = WriteTarget::resolve(path);
    if (!target.writable()) return std::unexpected(errorOf(target.refusalError()));
    struct stat earlier {};
    const bool replacing = target.kind == WriteTarget::Kind::regularFile && ::stat(target.file.c_str(), &earlier) == 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temporary = temporaryName(target.file);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replacing ? 0600 : mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return std::unexpected(lastError());
        FileReplacement replacement(target.file, std::move(temporary), fd);
        if (replacing && ::fchmod(fd, earlier.st_mode & 07777) != 0) return std::unexpected(lastError());
        return replacement;
    }
    return std::unexpected(errorOf(EEXIST));
}

std::error_code FileReplacement::replace(const std::string& path, std::string_view bytes, mode_t mode) {
    auto replacement = begin(path, mode);
    if (!replacement) return replacement.error();
    if (const std::error_code error = replacement->write(bytes)) return error;
    return replacement->commit();
}

std::error_code FileReplacement::write(std::string_view bytes) {
    if (failure_) return failure_;
    if (fd_ < 0) return failure_ = errorOf(EBADF);
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return failure_ = count < 0 ? lastError() : errorOf(EIO);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

std::error_code FileReplacement::commit() {
    if (!failure_ && fd_ < 0) failure_ = errorOf(EBADF);
    // Some file systems report a full disk only when the data is flushed or the file closed.
    if (!failure_ && ::fsync(fd_) != 0) failure_ = lastError();
    if (!failure_ && ::close(std::exchange(fd_, -1)) != 0) failure_ = lastError();
    // The target may have been swapped since `begin`: what is there now must still be a file to replace.
    if (!failure_) {
        struct stat now {};
        if (::lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) failure_ = errorOf(S_ISDIR(now.st_mode) ? EISDIR : EINVAL);
    }
    if (!failure_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) failure_ = lastError();
    if (failure_) {
        discard();
        return failure_;
    }
    temporary_.clear();
    syncFolder(folderOf(target_));
    return {};
}

} // namespace Tarnwick
