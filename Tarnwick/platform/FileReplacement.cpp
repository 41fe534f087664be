#include "Tarnwick/platform/FileReplacement.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <utility>

#include <fmt/format.h>

#include "Tarnwick/platform/LeftoverFiles.h"

namespace Tarnwick {

namespace {

std::error_code errorOf(int number) { return {number, std::generic_category()}; }

// Names already taken, and files a sweep had locked first, get a new name this many times.
constexpr int attempts = 8;
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::size_t randomDigits = 16;

// ".<name>.<16 hex digits>.tmp"; long names are cut so the whole stays a legal name.
std::string defaultTemporaryName(const std::string& name) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        random = static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(::time(nullptr));
    }
    return "." + name.substr(0, 200) + fmt::format(".{:016x}", random) + std::string(temporarySuffix);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int openFolder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

std::pair<std::string, std::string> split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

bool FileReplacement::isTemporaryName(std::string_view name) {
    // "." + at least one byte of the name + "." + the digits + ".tmp"
    if (name.size() < 3 + randomDigits + temporarySuffix.size() || !name.starts_with('.') || !name.ends_with(temporarySuffix))
        return false;
    name.remove_suffix(temporarySuffix.size());
    const std::string_view digits = name.substr(name.size() - randomDigits);
    if (name[name.size() - randomDigits - 1] != '.') return false;
    return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

FileReplacement::FileReplacement(std::string target, std::string name, int folder, Options options)
    : target_(std::move(target)), name_(std::move(name)), folder_(folder), options_(std::move(options)) {
    if (!options_.temporaryName) options_.temporaryName = defaultTemporaryName;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)), name_(std::move(other.name_)), temporary_(std::exchange(other.temporary_, {})),
      folder_(std::exchange(other.folder_, -1)), fd_(std::exchange(other.fd_, -1)), options_(std::move(other.options_)),
      earlier_(other.earlier_), failure_(other.failure_), failedStep_(other.failedStep_) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        name_ = std::move(other.name_);
        temporary_ = std::exchange(other.temporary_, {});
        folder_ = std::exchange(other.folder_, -1);
        fd_ = std::exchange(other.fd_, -1);
        options_ = std::move(other.options_);
        earlier_ = other.earlier_;
        failure_ = other.failure_;
        failedStep_ = other.failedStep_;
    }
    return *this;
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() noexcept {
    if (!temporary_.empty() && folder_ >= 0) ::unlinkat(folder_, std::exchange(temporary_, {}).c_str(), 0);
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (folder_ >= 0) ::close(std::exchange(folder_, -1));
}

std::error_code FileReplacement::fail(std::string_view step, int errorNumber) {
    failedStep_ = step;
    return failure_ = errorOf(errorNumber);
}

std::expected<FileReplacement, std::error_code> FileReplacement::begin(const std::string& path, mode_t mode) {
    Options options;
    options.mode = mode;
    return begin(path, std::move(options));
}

std::expected<FileReplacement, std::error_code> FileReplacement::begin(const std::string& path, Options options) {
    const bool follow = options.target == Options::Target::followLinks;
    std::string file = path;
    auto [folderPath, name] = split(path);
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    if (follow) {
        const WriteTarget target = WriteTarget::resolve(path);
        if (!target.writable()) return std::unexpected(errorOf(target.refusalError()));
        file = target.file;
        folderPath = target.folder();
        name = target.name();
        folderDevice = target.folderDevice;
        folderInode = target.folderInode;
    }
    const int folder = openFolder(folderPath);
    if (folder < 0) return std::unexpected(errorOf(errno));
    const mode_t mode = options.mode;
    FileReplacement replacement(std::move(file), std::move(name), folder, std::move(options));
    if (follow) {
        // The folder opened must be the one the links led to: one swapped for a link since would take
        // the file elsewhere.
        struct stat opened {};
        if (::fstat(folder, &opened) != 0) return std::unexpected(errorOf(errno));
        if (opened.st_dev != folderDevice || opened.st_ino != folderInode) return std::unexpected(errorOf(EAGAIN));
        struct stat status {};
        if (::fstatat(folder, replacement.name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            replacement.earlier_ = status;
        LeftoverFiles::removeStale(folder, std::chrono::system_clock::now());
    }
    // A replaced file's own permissions are given at the commit; until then it is the user's alone.
    if (const std::error_code error = replacement.create(replacement.earlier_ ? 0600 : mode)) return std::unexpected(error);
    return replacement;
}

std::error_code FileReplacement::create(mode_t mode) {
    fd_ = options_.calls.openUnnamed(folder_, mode);
    if (fd_ < 0) return createNamed(mode);
    // Nobody else can reach the file yet; the lock is for the moment it gets a name.
    if (::flock(fd_, LOCK_EX) != 0) return fail("lock", errno);
    return {};
}

std::error_code FileReplacement::createNamed(mode_t mode) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::optional<std::string> name = options_.temporaryName(name_);
        if (!name) return fail("make a temporary name", EIO);
        const int fd = ::openat(folder_, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return fail("create", errno);
        // A sweep of leftovers may have taken the lock between the creation and now, and deletes the file
        // while it holds it: once the lock is ours, the name must still be this file's.
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 ||
            ::fstatat(folder_, name->c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temporary_ = *name;
        return {};
    }
    return fail("create", EEXIST);
}

std::error_code FileReplacement::linkUnnamed() {
    const std::string self = fmt::format("/proc/self/fd/{}", fd_);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::optional<std::string> name = options_.temporaryName(name_);
        if (!name) return fail("make a temporary name", EIO);
        int linked = ::linkat(AT_FDCWD, self.c_str(), folder_, name->c_str(), AT_SYMLINK_FOLLOW);
        // Without /proc, only a process allowed to look anything up may link a descriptor itself.
        if (linked != 0 && errno == ENOENT) linked = ::linkat(fd_, "", folder_, name->c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno == EEXIST) continue;
        if (linked != 0) return fail("link", errno);
        temporary_ = *name;
        return {};
    }
    return fail("link", EEXIST);
}

std::error_code FileReplacement::keepEarlierAttributes() {
    if (!earlier_) return {};
    // Root gives the file back to its owner; a user keeps the group where they belong to it. Neither
    // failure is one: the file is the user's own then, as a new file would be.
    if (::fchown(fd_, earlier_->st_uid, earlier_->st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), earlier_->st_gid);
    // After the owner: changing it clears the set-user and set-group bits.
    if (::fchmod(fd_, earlier_->st_mode & 07777) != 0) return fail("set the mode", errno);
    return {};
}

std::error_code FileReplacement::write(std::string_view bytes) {
    if (failure_) return failure_;
    if (fd_ < 0) return fail("write", EBADF);
    while (!bytes.empty()) {
        const ssize_t count = options_.calls.write(fd_, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return fail("write", count < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

std::error_code FileReplacement::commit() {
    if (!failure_ && fd_ < 0) fail("write", EBADF);
    if (!failure_) keepEarlierAttributes();
    // Some file systems report a full disk only when the data is flushed.
    if (!failure_ && options_.calls.fsync(fd_) != 0) fail("sync", errno);
    // The target may have been swapped since `begin`: what is there now must still be a file to replace.
    if (!failure_ && options_.target == Options::Target::followLinks) {
        struct stat now {};
        if (::fstatat(folder_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(now.st_mode))
            fail("replace", S_ISDIR(now.st_mode) ? EISDIR : EINVAL);
    }
    if (!failure_ && temporary_.empty()) linkUnnamed();
    if (!failure_ && options_.calls.rename(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) fail("rename", errno);
    if (failure_) {
        discard();
        return failure_;
    }
    temporary_.clear();
    // The lock goes with the descriptor, after the rename: until then a sweep must leave the file alone.
    // The sync above was the final flush.
    ::close(std::exchange(fd_, -1));
    // Without this the rename itself may be lost in a power cut. A folder that cannot be synced (some
    // file systems refuse) does not undo a rename that happened.
    (void)options_.calls.fsync(folder_);
    ::close(std::exchange(folder_, -1));
    return {};
}

std::error_code FileReplacement::replace(const std::string& path, std::string_view bytes, mode_t mode) {
    Options options;
    options.mode = mode;
    return replace(path, bytes, std::move(options));
}

std::error_code FileReplacement::replace(const std::string& path, std::string_view bytes, Options options) {
    auto replacement = begin(path, std::move(options));
    if (!replacement) return replacement.error();
    if (const std::error_code error = replacement->write(bytes)) return error;
    return replacement->commit();
}

} // namespace Tarnwick
