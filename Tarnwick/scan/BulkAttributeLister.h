#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/scan/DirectoryLister.h"
#include "Tarnwick/scan/ListingCalls.h"

namespace Tarnwick {

// The fast lister: opens a folder once and reads whole batches of entries with all their
// attributes through the bulk directory read. Attributes the file system leaves out are filled in
// with one status call per entry. Fails with `unsupported` where bulk reads are refused.
struct BulkAttributeLister final : DirectoryLister {
    size_t bufferSize = 262'144;
    ListingCalls calls = ListingCalls::system();

    BulkAttributeLister() = default;
    explicit BulkAttributeLister(size_t bufferSize, ListingCalls calls = ListingCalls::system())
        : bufferSize(bufferSize), calls(std::move(calls)) {}

    Listing list(const std::string& path, FinalLink finalLink) const override;
    std::expected<void, ListingError> listInto(const std::string& path, FinalLink finalLink,
                                               ListedEntries& into) const override;

    // A descriptor of the folder for listing. Paths of 1000 bytes or more are opened from "/"
    // piece by piece, so that no single call meets the system's path-length limit.
    std::expected<int, ListingError> openDirectory(const std::string& path, FinalLink finalLink) const;

    // The pieces of a long absolute path, each shorter than `limit` bytes unless one component alone is longer.
    static std::vector<std::string> pathChunks(std::string_view path, size_t limit);
};

} // namespace Tarnwick
