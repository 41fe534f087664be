#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Tarnwick/scan/DirectoryLister.h"

namespace Tarnwick {

// An open folder, closed when the last holder lets go. Folders below it are opened relative to
// it, so that no name above it is looked up again: a folder swapped for a link after its parent
// was listed cannot lead there, and a deep tree does not cost a full path resolution per folder.
class FolderHandle {
public:
    explicit FolderHandle(int descriptor) : descriptor_(descriptor) {}
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// Where a folder to list is: its full path (for listers that work by path, and for the entries'
// own paths), and, when known, an open folder above it with the path from there down (one name,
// or several joined by "/"). No symbolic link is followed below that open folder.
struct FolderLocation {
    std::string_view path;
    std::shared_ptr<const FolderHandle> base;
    std::string_view belowBase;
    FinalLink finalLink = FinalLink::refuse;
};

} // namespace Tarnwick
