#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder under /tmp that is removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = "/tmp/velorin-listing-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Creates a file holding `bytes` bytes and returns its path.
    std::string file(const std::string& name, size_t bytes = 0) const {
        const std::string full = *this / name;
        const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        const std::string contents(bytes, 'x');
        if (::write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) std::abort();
        ::close(fd);
        return full;
    }

    std::string folder(const std::string& name) const {
        const std::string full = *this / name;
        if (::mkdir(full.c_str(), 0755) != 0) std::abort();
        return full;
    }

private:
    std::string path_;
};

// Creates nested folders below `base` until the path is exactly `length` bytes long; returns it.
// Works relative to each new folder, so paths may pass the system's path-length limit.
inline std::string deepFolder(const std::string& base, size_t length) {
    std::string path = base;
    int current = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (current >= 0 && path.size() < length) {
        const size_t remaining = length - path.size(); // each piece also takes one "/"
        size_t piece = std::min<size_t>(remaining - 1, 200);
        if (remaining - (piece + 1) == 1) --piece; // never leave room for a "/" alone
        if (piece == 0) std::abort();
        const std::string name(piece, 'd');
        if (::mkdirat(current, name.c_str(), 0755) != 0) std::abort();
        const int next = ::openat(current, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = next;
        path += "/" + name;
    }
    if (current < 0) std::abort();
    ::close(current);
    return path;
}

// Creates an empty file `name` in the folder at `folder`, however long its path.
inline void fileIn(const std::string& folder, const std::string& name) {
    int current = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t start = 1;
    while (start < folder.size()) {
        const size_t end = std::min(folder.find('/', start), folder.size());
        const int next = ::openat(current, folder.substr(start, end - start).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        if (next < 0) std::abort();
        current = next;
        start = end + 1;
    }
    const int fd = ::openat(current, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    ::close(fd);
    ::close(current);
}
