#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwick/scan/ListedEntry.h"
#include "Tarnwick/scan/ListingError.h"

namespace Tarnwick {

class FolderHandle;
struct FolderLocation;

using Listing = std::expected<std::vector<ListedEntry>, ListingError>;

// Whether a symbolic link standing where the folder should be is followed. Only a scan's root may
// be one; a folder below the root that was swapped for a link after it was listed must not lead
// the scan elsewhere, so it is refused and reported as vanished.
enum class FinalLink : uint8_t { refuse, follow };

// Lists one folder. Implementations may be called from several threads at once.
class DirectoryLister {
public:
    virtual ~DirectoryLister() = default;

    // One entry per item of the folder at `path`, in the order the file system delivers them,
    // never "." or "..". An unreadable item is a failed entry; the call fails only when the
    // folder as a whole cannot be opened or read. Names are the exact bytes on disk.
    virtual Listing list(const std::string& path, FinalLink finalLink) const = 0;

    // The same listing written into `into`, which may keep room from earlier listings; on failure
    // it holds no entries. Listers that can fill the room in place do so.
    virtual std::expected<void, ListingError> listInto(const std::string& path, FinalLink finalLink,
                                                       ListedEntries& into) const {
        into.clear();
        Listing listing = list(path, finalLink);
        if (!listing) return std::unexpected(listing.error());
        into = ListedEntries(std::move(*listing));
        return {};
    }

    // The same listing of a folder given by its location. When `opened` is given, a lister that
    // opens the folder hands its open descriptor back there, for the folders below it. Listers
    // that work by path list `folder.path`.
    virtual std::expected<void, ListingError> listAt(const FolderLocation& folder, ListedEntries& into,
                                                     std::shared_ptr<const FolderHandle>* opened) const;
};

} // namespace Tarnwick
