/*
 * Binds the bulk lister's replaceable operations to the real system ones.
 */
#include "Tarnwick/scan/ListingCalls.h"

#include <fcntl.h>

#include "Tarnwick/platform/BulkAttributeReader.h"
#include "Tarnwick/platform/CloneIdentity.h"

namespace Tarnwick {

ListingCalls ListingCalls::system() {
    // open gets no mode argument, so flags must not include O_CREAT.
    return ListingCalls{
        .open = [](const std::string& path, int32_t flags) { return static_cast<int32_t>(::open(path.c_str(), flags)); },
        .bulk = readBulkAttributes,
        .fullCloneID = fullCloneIdentity,
    };
}

} // namespace Tarnwick
