#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Tarnwick {

// Answers for extensions of one to seven bytes, each packed with its answer into one machine word.
// A lookup reads words and writes nothing, so any number of threads can ask at full speed: a scan's
// workers ask for nearly every file they list. A slot is claimed once and never changes; past three
// quarters full, or after a long probe, the table refuses and the caller keeps the answer elsewhere.
template <typename Value>
class ShortExtensionSlots {
    static_assert(std::is_enum_v<Value> && sizeof(Value) == 1, "answers are packed into one byte");

public:
    static constexpr size_t maxBytes = 7;
    static constexpr size_t slotCount = 4096;

    enum class Stored : uint8_t { added, alreadyThere, refused };

    // Whether the table can hold this extension at all: one to seven bytes, none of them NUL.
    static bool fits(std::string_view extension) {
        return !extension.empty() && extension.size() <= maxBytes &&
               extension.find('\0') == std::string_view::npos;
    }

    // Whether `length` bytes packed into `word`, first byte lowest and zeros above the last, fit
    // the table: the same rule as fits(), answered from the word.
    static bool fitsPacked(uint64_t word, size_t length) {
        if (length == 0 || length > maxBytes) return false;
        const uint64_t filled = word | (~uint64_t{0} << (8 * length)); // no zero byte past the last
        return ((filled - 0x0101010101010101u) & ~filled & 0x8080808080808080u) == 0;
    }

    // The remembered answer, or nothing when this table does not hold the extension. Only for
    // extensions that fit.
    std::optional<std::optional<Value>> find(std::string_view extension) const { return findPacked(keyOf(extension)); }

    // The same for an extension packed as fitsPacked reads it.
    std::optional<std::optional<Value>> findPacked(uint64_t key) const {
        const uint64_t word = slotWordOf(key);
        if (word == 0) return std::nullopt;
        return answerIn(word);
    }

    // The slot word of an extension packed as fitsPacked reads it, or 0 when this table does not
    // hold it; answerIn reads the answer in it. A plain word comes back in a register, where a
    // nested optional may go through memory, which costs more than the probe itself in a scan.
    uint64_t slotWordOf(uint64_t key) const {
        size_t index = slotOf(key);
        for (size_t probe = 0; probe < maxProbes; ++probe, index = (index + 1) % slotCount) {
            const uint64_t word = slots_[index].load(std::memory_order_acquire);
            if (word == 0 || (word & keyMask) == key) return word;
        }
        return 0;
    }
    static std::optional<Value> answerIn(uint64_t word) {
        const auto byte = static_cast<uint8_t>(word >> 56);
        if (byte == 0) return std::nullopt;
        return static_cast<Value>(byte - 1);
    }

    // Only for extensions that fit.
    Stored store(std::string_view extension, std::optional<Value> answer) { return storePacked(keyOf(extension), answer); }

    Stored storePacked(uint64_t key, std::optional<Value> answer) {
        if (count_.load(std::memory_order_relaxed) >= slotCount / 4 * 3) return Stored::refused;
        const uint64_t word = key | (uint64_t{encoded(answer)} << 56);
        size_t index = slotOf(key);
        for (size_t probe = 0; probe < maxProbes; ++probe, index = (index + 1) % slotCount) {
            uint64_t expected = 0;
            if (slots_[index].compare_exchange_strong(expected, word, std::memory_order_release,
                                                      std::memory_order_acquire)) {
                count_.fetch_add(1, std::memory_order_relaxed);
                return Stored::added;
            }
            if ((expected & keyMask) == key) return Stored::alreadyThere;
        }
        return Stored::refused;
    }

private:
    static constexpr size_t maxProbes = 32;
    static constexpr uint64_t keyMask = (uint64_t{1} << 56) - 1;

    // The bytes in order from the lowest; never 0, since an extension has a byte and none is NUL.
    static uint64_t keyOf(std::string_view extension) {
        uint64_t key = 0;
        for (size_t i = 0; i < extension.size(); ++i)
            key |= uint64_t{static_cast<unsigned char>(extension[i])} << (8 * i);
        return key;
    }
    static size_t slotOf(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 52) % slotCount; }
    // 0 is "no answer"; every answer is its value plus one.
    static uint8_t encoded(std::optional<Value> answer) {
        return answer ? static_cast<uint8_t>(static_cast<uint8_t>(*answer) + 1) : 0;
    }

    std::array<std::atomic<uint64_t>, slotCount> slots_ {};
    std::atomic<size_t> count_ = 0;
};

} // namespace Tarnwick
