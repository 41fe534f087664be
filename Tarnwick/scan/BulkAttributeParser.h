#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "Tarnwick/scan/ListedEntry.h"

namespace Tarnwick {

// Turns the reply of a bulk directory read into entries. Pure: works on bytes only, and never
// trusts a length or offset in them.
struct BulkAttributeParser {
    // Attributes the file system left out of a record, which the lister fills in with a status call.
    struct Missing {
        static constexpr uint8_t linkCount = 0x01;
        static constexpr uint8_t totalSize = 0x02;
        static constexpr uint8_t allocatedSize = 0x04;
        static constexpr uint8_t dataLength = 0x08;
        static constexpr uint8_t flags = 0x10;
        static constexpr uint8_t mountStatus = 0x20;

        uint8_t rawValue = 0;

        bool empty() const { return rawValue == 0; }
        bool contains(uint8_t member) const { return (rawValue & member) == member; }
        bool operator==(const Missing&) const = default;
    };

    struct Parsed {
        ListedEntry entry;
        Missing missing; // always empty for a failed entry
    };

    // The `count` records at the start of `buffer` (the whole buffer, since the bulk call reports
    // entries, not bytes), in buffer order. A zero length or a record passing the buffer's end
    // gives one failed entry "?" and ends the batch.
    static std::vector<Parsed> parse(std::span<const std::byte> buffer, int32_t count);

    // Calls visit(Parsed&&) for each record, as parse(buffer, count) lists them.
    template <class Visit>
    static void forEachRecord(std::span<const std::byte> buffer, int32_t count, Visit&& visit);

    // One record; `record` spans exactly its length.
    static Parsed parse(std::span<const std::byte> record);

    // The failed entry that stands for the unreadable rest of a batch.
    static Parsed malformedBatch();
};

template <class Visit>
void BulkAttributeParser::forEachRecord(std::span<const std::byte> buffer, int32_t count, Visit&& visit) {
    size_t position = 0;
    for (int32_t index = 0; index < count; ++index) {
        uint32_t length = 0;
        const size_t remaining = buffer.size() - position;
        if (remaining >= sizeof length) std::memcpy(&length, buffer.data() + position, sizeof length);
        if (remaining < sizeof length || length == 0 || length > remaining) {
            visit(malformedBatch());
            return;
        }
        visit(parse(buffer.subspan(position, length)));
        position += length;
    }
}

} // namespace Tarnwick
