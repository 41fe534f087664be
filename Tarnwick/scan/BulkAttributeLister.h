#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/platform/BeneathOpener.h"
#include "Tarnwick/scan/DirectoryLister.h"
#include "Tarnwick/scan/FolderHandle.h"
#include "Tarnwick/scan/ListingCalls.h"

namespace Tarnwick {

// The fast lister: opens a folder once and reads whole batches of entries with all their
// attributes through the bulk directory read. Attributes the file system leaves out are filled in
// with one status call per entry. Fails with `unsupported` where bulk reads are refused.
struct BulkAttributeLister final : DirectoryLister {
    size_t bufferSize = 262'144;
    ListingCalls calls = ListingCalls::system();
    // Opens folders below an open folder without following links.
    BeneathOpener beneath;

    BulkAttributeLister() = default;
    explicit BulkAttributeLister(size_t bufferSize, ListingCalls calls = ListingCalls::system())
        : bufferSize(bufferSize), calls(std::move(calls)) {}

    Listing list(const std::string& path, FinalLink finalLink) const override;
    std::expected<void, ListingError> listInto(const std::string& path, FinalLink finalLink,
                                               ListedEntries& into) const override;
    // A folder with an open folder above it is opened from there: no link below that folder is
    // followed, and a link standing in the folder's place, or in the place of a folder between,
    // makes it `vanished`.
    std::expected<void, ListingError> listAt(const FolderLocation& folder, ListedEntries& into,
                                             std::shared_ptr<const FolderHandle>* opened) const override;

    // A descriptor of the folder for listing. Paths of 1000 bytes or more are opened from "/"
    // piece by piece, so that no single call meets the system's path-length limit.
    std::expected<int, ListingError> openDirectory(const std::string& path, FinalLink finalLink) const;
    std::expected<int, ListingError> openDirectory(const FolderLocation& folder) const;

    // The pieces of a long absolute path, each shorter than `limit` bytes unless one component alone is longer.
    static std::vector<std::string> pathChunks(std::string_view path, size_t limit);

private:
    // Lists the folder open at `directory` into `entries`; `path` is its full path.
    std::expected<void, ListingError> listOpen(int directory, std::string_view path, ListedEntries& entries) const;
};

} // namespace Tarnwick
