#pragma once

#include <cstddef>
#include <cstdint>

#include "Tarnwick/platform/BulkAttributeLayout.h"

namespace Tarnwick {

// The bulk directory-attribute read, emulated with getdents64 on `directory` and one statx per
// entry. Packs records in BulkAttributeLayout's format into `buffer`, as many as fit (fewer when
// a directory read comes back short), and returns their count: 0 at the end of the folder, -1
// with errno on failure. A full buffer leaves the descriptor's position at the first entry not
// packed, so the next call resumes there; all state lives in the descriptor, so threads may read
// different folders at once.
//
// The returned-attribute sets say what the kernel gave: a date added only when the birth time is
// known, flags without dataless or firmlink bits, no may-share-blocks, and the mount status only
// when the kernel knows whether an entry is a mount root. Only BulkAttributeLayout::listingRequest
// with BulkAttributeLayout::listingOptions is served; anything else fails with EINVAL.
int32_t readBulkAttributes(int32_t directory, const AttributeRequest& request, void* buffer, size_t bufferSize,
                           uint64_t options);

} // namespace Tarnwick
