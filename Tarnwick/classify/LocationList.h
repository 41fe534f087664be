#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/classify/FolderLocations.h"

namespace Tarnwick {

// A folder and everything below it, compared byte for byte (so case-sensitively): a path lies in
// it when it equals `path` or begins with `withSlash`.
struct Location {
    std::string path;
    std::string withSlash;

    explicit Location(std::string folder);

    bool contains(std::string_view candidate) const {
        if (candidate.size() < withSlash.size()) return candidate.size() == path.size() && candidate == path;
        if (candidate.size() < headBytes) return std::memcmp(candidate.data(), withSlash.data(), withSlash.size()) == 0;
        // Most candidates differ within the first 16 bytes: two masked word compares reject them.
        uint64_t words[2];
        std::memcpy(words, candidate.data(), headBytes);
        if (((words[0] ^ head_[0]) & mask_[0]) | ((words[1] ^ head_[1]) & mask_[1])) return false;
        return withSlash.size() <= headBytes ||
               std::memcmp(candidate.data() + headBytes, withSlash.data() + headBytes, withSlash.size() - headBytes) == 0;
    }

    bool operator==(const Location& other) const { return path == other.path; }

private:
    static constexpr size_t headBytes = 16;
    uint64_t head_[2] = {};
    uint64_t mask_[2] = {};
};

// Folders tried for every entry of a scan. A path below the home folder is only compared with the
// folders that can hold such a path (those below home, and home's ancestors); any other path only
// with the folders that can hold it.
class LocationList {
public:
    LocationList() = default;
    // `home` is the normalised home folder.
    LocationList(const std::vector<std::string>& folders, std::string_view home);

    bool contains(std::string_view path) const {
        const bool belowHome = path.size() > homeWithSlash_.size() &&
                               std::memcmp(path.data(), homeWithSlash_.data(), homeWithSlash_.size()) == 0;
        for (const Location& location : belowHome ? forHomePaths_ : forOtherPaths_)
            if (location.contains(path)) return true;
        return false;
    }

    // The same answers for every entry of the folder `folderPath` (normalised), worked out once.
    FolderLocations forFolder(std::string_view folderPath) const;

    // In the order given.
    const std::vector<Location>& locations() const { return all_; }

private:
    std::vector<Location> all_;
    // The first components of the folders, when all are absolute paths: a listed folder whose
    // first component is none of them can neither lie in one nor hold one.
    std::vector<std::string> firstComponents_;
    bool allAbsolute_ = true;
    std::string homeWithSlash_;
    std::vector<Location> forHomePaths_;
    std::vector<Location> forOtherPaths_;
};

} // namespace Tarnwick
