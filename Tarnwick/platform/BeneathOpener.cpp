#include "Tarnwick/platform/BeneathOpener.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Tarnwick {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Every piece handed to one call stays below the system's path limit.
constexpr size_t pieceLimit = 4000;

template <class Call>
int retryingInterrupts(Call&& call) {
    constexpr int retries = 8;
    int result = call();
    for (int attempt = 0; attempt < retries && result < 0 && errno == EINTR; ++attempt) result = call();
    return result;
}

// The end of the next piece of `path` that starts at `start`: as many whole components as fit
// under the limit, and at least one.
size_t pieceEnd(std::string_view path, size_t start) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) return path.size();
    for (;;) {
        const size_t next = path.find('/', end + 1);
        const size_t candidate = next == std::string_view::npos ? path.size() : next;
        if (candidate - start >= pieceLimit) return end;
        end = candidate;
        if (end == path.size()) return end;
    }
}

// Opens each piece below the last, closing what it no longer needs; -1 with errno on failure.
template <class OpenPiece>
int openEach(int base, std::string_view path, size_t (*nextEnd)(std::string_view, size_t), OpenPiece&& openPiece) {
    int current = base;
    size_t start = 0;
    while (start < path.size()) {
        const size_t end = nextEnd(path, start);
        const std::string piece(path.substr(start, end - start));
        const int next = openPiece(current, piece.c_str());
        const int error = errno;
        if (current != base) ::close(current);
        if (next < 0) {
            errno = error;
            return -1;
        }
        current = next;
        start = end + 1;
    }
    return current;
}

size_t componentEnd(std::string_view path, size_t start) {
    const size_t end = path.find('/', start);
    return end == std::string_view::npos ? path.size() : end;
}

} // namespace

int BeneathOpener::systemOpenat2(int base, const char* path, const open_how& how) {
    return static_cast<int>(::syscall(SYS_openat2, base, path, &how, sizeof how));
}

int BeneathOpener::open(int base, std::string_view below) const {
    if (below.empty() || below.front() == '/') {
        errno = EINVAL;
        return -1;
    }
    const int opened = openInPieces(base, below);
    if (opened >= 0 || (errno != ENOSYS && errno != EPERM)) return opened;
    return openComponentwise(base, below);
}

int BeneathOpener::openInPieces(int base, std::string_view below) const {
    open_how how{};
    how.flags = folderFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return openEach(base, below, pieceEnd, [&](int from, const char* piece) {
        return retryingInterrupts([&] { return openat2(from, piece, how); });
    });
}

int BeneathOpener::openComponentwise(int base, std::string_view below) {
    return openEach(base, below, componentEnd, [](int from, const char* name) {
        const int opened = retryingInterrupts([&] { return ::openat(from, name, folderFlags | O_NOFOLLOW); });
        // A link asked for as a folder fails with ENOTDIR; it is reported as the link it is.
        struct stat status {};
        if (opened < 0 && errno == ENOTDIR && ::fstatat(from, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(status.st_mode))
            errno = ELOOP;
        return opened;
    });
}

} // namespace Tarnwick
