#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

namespace Tarnwick {

// Bytes [offset, offset + length) of a file.
struct ByteRange {
    uint64_t offset = 0;
    uint64_t length = 0;

    bool operator==(const ByteRange&) const = default;
};

// What one digest operation needs beyond its target: the search's stop token, and its part in
// keeping the page cache as the user had it. What a digest reads from the disk is dropped from the
// cache again after the file's last pass, never earlier: dropping after the sampled pass would make
// the full pass read the same bytes from the disk once more.
struct HashCall {
    std::stop_token stop;
    // Set when a later pass may read the same file: this call's disk reads then stay cached and are
    // added to `diskReads` for that pass (or for ContentHasher::releaseCache) to drop.
    bool anotherPassMayFollow = false;
    // Ranges that earlier passes over the file read from the disk. A call that is the file's last
    // pass, or that fails, drops them with its own and leaves this empty.
    std::vector<ByteRange> diskReads;
};

} // namespace Tarnwick
