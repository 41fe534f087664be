#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <sys/stat.h>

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
// The record of one entry, packed at `record` from its statx result, or from `error` when statx
// failed; returns its length. `record` has room for the file fixed part, the name and its NUL,
// rounded up to 8 bytes.
size_t packBulkRecord(std::byte* record, std::string_view name, const struct statx& status, int error);

int32_t readBulkAttributes(int32_t directory, const AttributeRequest& request, void* buffer, size_t bufferSize,
                           uint64_t options);

} // namespace Tarnwick
