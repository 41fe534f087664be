#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tarnwick/classify/ExtensionCache.h"
#include "Tarnwick/model/values/ItemCategory.h"

namespace Tarnwick {

// The data file's extensions with their categories, probed once per listed file. Extensions of up
// to 16 bytes are packed into two machine words in an open-addressing table, so a probe costs a
// multiply and a word compare instead of a string hash and memcmp. Immutable once built.
class ExtensionTable {
public:
    static constexpr size_t packedBytes = 16;

    // The key of an extension of at most packedBytes bytes, optionally lowercased (ASCII only).
    struct Key {
        uint64_t low = 0;
        uint64_t high = 0;
        uint8_t length = 0;

        static Key of(std::string_view extension) {
            Key key;
            char bytes[packedBytes] = {};
            std::memcpy(bytes, extension.data(), extension.size());
            std::memcpy(&key.low, bytes, 8);
            std::memcpy(&key.high, bytes + 8, 8);
            key.length = static_cast<uint8_t>(extension.size());
            return key;
        }

        // The last `length` (at most packedBytes) bytes of `text`, read in place: loading words that
        // end at the text's end avoids a copy through the stack.
        static Key ofTail(std::string_view text, size_t length) {
            const char* end = text.data() + text.size();
            if constexpr (std::endian::native != std::endian::little) return of(std::string_view(end - length, length));
            if (length == 0 || (length <= 8 && text.size() < 8)) return of(std::string_view(end - length, length));
            Key key;
            key.length = static_cast<uint8_t>(length);
            uint64_t last = 0;
            std::memcpy(&last, end - 8, 8);
            if (length <= 8) {
                key.low = last >> (8 * (8 - length));
            } else {
                std::memcpy(&key.low, end - length, 8);
                key.high = last >> (8 * (16 - length));
            }
            return key;
        }

        bool isAscii() const { return ((low | high) & 0x8080808080808080) == 0; }

        // Upper-case ASCII letters of both words lowered at once; other bytes kept.
        Key asciiLowercased() const { return {lowerWord(low), lowerWord(high), length}; }

        bool operator==(const Key&) const = default;

    private:
        static uint64_t lowerWord(uint64_t word) {
            constexpr uint64_t ones = 0x0101010101010101;
            constexpr uint64_t highBits = 0x8080808080808080;
            // Per byte b < 0x80: (b + 0x3F) has its top bit set iff b >= 'A'; (b + 0x25) iff b > 'Z'.
            const uint64_t seven = word & ~highBits;
            const uint64_t atLeastA = seven + ones * (0x80 - 'A');
            const uint64_t aboveZ = seven + ones * (0x80 - 'Z' - 1);
            const uint64_t upper = atLeastA & ~aboveZ & ~word & highBits;
            return word | (upper >> 2);
        }
    };

    ExtensionTable() = default;

    // Builds from lowercased extensions; later duplicates are the caller's to refuse.
    explicit ExtensionTable(const std::vector<std::pair<std::string, ItemCategory>>& entries);

    std::optional<ItemCategory> find(std::string_view extension) const {
        if (extension.size() > packedBytes) return findLong(extension);
        return find(Key::of(extension));
    }

    std::optional<ItemCategory> find(const Key& key) const {
        if (slots_.empty()) return std::nullopt;
        for (size_t index = slotOf(key);; index = (index + 1) & mask_) {
            const Slot& slot = slots_[index];
            if (!slot.used) return std::nullopt;
            if (slot.key == key) return slot.category;
        }
    }

    bool contains(std::string_view extension) const { return find(extension).has_value(); }
    size_t size() const { return count_; }

private:
    struct Slot {
        Key key;
        ItemCategory category = ItemCategory::other;
        bool used = false;
    };

    size_t slotOf(const Key& key) const {
        const uint64_t mixed = (key.low * 0x9E3779B97F4A7C15u) ^ ((key.high + key.length) * 0xC2B2AE3D27D4EB4Fu);
        return static_cast<size_t>(mixed >> 32) & mask_;
    }
    std::optional<ItemCategory> findLong(std::string_view extension) const;

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
    std::unordered_map<std::string, ItemCategory, ExtensionCache<ItemCategory>::Hash, std::equal_to<>> long_;
};

} // namespace Tarnwick
