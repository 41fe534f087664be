/*
 * Gives listers that work by path a way to list by location: the open base goes unused and no
 * handle is returned.
 */
#include "Tarnwick/scan/DirectoryLister.h"

#include "Tarnwick/scan/FolderHandle.h"

namespace Tarnwick {

std::expected<void, ListingError> DirectoryLister::listAt(const FolderLocation& folder, ListedEntries& into,
                                                          std::shared_ptr<const FolderHandle>*) const {
    return listInto(std::string(folder.path), folder.finalLink, into);
}

} // namespace Tarnwick
