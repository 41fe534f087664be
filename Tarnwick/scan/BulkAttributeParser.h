#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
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

    // Appends to `entries` what parse(buffer, count) lists, each entry written over a slot of
    // `entries` in place, and calls incomplete(ListedEntry&, Missing) on every appended entry whose
    // `missing` is not empty. Stops and returns false as soon as `incomplete` returns false.
    template <class Incomplete>
    static bool appendEntries(std::span<const std::byte> buffer, int32_t count, ListedEntries& entries,
                              Incomplete&& incomplete);

    // One record; `record` spans exactly its length.
    static Parsed parse(std::span<const std::byte> record);

    // The same, written over `entry`; returns what the file system left out.
    static Missing parse(std::span<const std::byte> record, ListedEntry& entry);

    // The length of the record at `position`, or nothing when it is 0 or passes the buffer's end.
    static std::optional<size_t> recordLength(std::span<const std::byte> buffer, size_t position) {
        uint32_t length = 0;
        const size_t remaining = buffer.size() - position;
        if (remaining < sizeof length) return std::nullopt;
        std::memcpy(&length, buffer.data() + position, sizeof length);
        if (length == 0 || length > remaining) return std::nullopt;
        return length;
    }

    // The failed entry that stands for the unreadable rest of a batch.
    static Parsed malformedBatch();
};

template <class Incomplete>
bool BulkAttributeParser::appendEntries(std::span<const std::byte> buffer, int32_t count, ListedEntries& entries,
                                        Incomplete&& incomplete) {
    size_t position = 0;
    // New room is parsed into here and moved in: a new element would be zero-filled first.
    ListedEntry parsed;
    for (int32_t index = 0; index < count; ++index) {
        const std::optional<size_t> length = recordLength(buffer, position);
        if (!length) {
            entries.append(malformedBatch().entry);
            return true;
        }
        const std::span<const std::byte> record = buffer.subspan(position, *length);
        Missing missing;
        if (entries.hasSpareSlot()) {
            // An entry of an earlier listing, with the room of its name.
            missing = parse(record, entries.appendSlot());
        } else {
            missing = parse(record, parsed);
            entries.append(std::move(parsed));
        }
        if (!missing.empty() && !incomplete(entries[entries.size() - 1], missing)) return false;
        position += *length;
    }
    return true;
}

} // namespace Tarnwick
