#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <stop_token>

#include "Tarnwick/duplicates/ContentDigest.h"
#include "Tarnwick/duplicates/HashCall.h"
#include "Tarnwick/duplicates/HashError.h"
#include "Tarnwick/duplicates/HashTarget.h"

namespace Tarnwick {

// Reads files and digests their content for the duplicate search. Implementations hold no mutable
// state and may be called from several threads at once.
class ContentHasher {
public:
    using Result = std::expected<ContentDigest, HashError>;

    virtual ~ContentHasher() = default;

    // The digest of the first and last `window` bytes, or of the whole file when it is not longer
    // than twice the window. A window below 2 counts as 1.
    virtual Result sampledDigest(const HashTarget& target, int64_t window, HashCall& call) const = 0;
    // The digest of the whole content.
    virtual Result digest(const HashTarget& target, HashCall& call) const = 0;
    // Drops from the page cache the ranges that earlier passes read from the disk, for a file that
    // no further pass reads. Best effort: a file that is gone or replaced is left alone.
    virtual void releaseCache(const HashTarget& target, std::span<const ByteRange> diskReads) const = 0;

    // A single pass over the file.
    Result sampledDigest(const HashTarget& target, int64_t window, std::stop_token stop = {}) const {
        HashCall call;
        call.stop = std::move(stop);
        return sampledDigest(target, window, call);
    }
    Result digest(const HashTarget& target, std::stop_token stop = {}) const {
        HashCall call;
        call.stop = std::move(stop);
        return digest(target, call);
    }
};

} // namespace Tarnwick
