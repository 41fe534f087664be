#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Tarnwick/classify/ShortExtensionSlots.h"

namespace Tarnwick {

// Remembers slow answers per lowercased extension, "no answer" included. It never shrinks; past
// `capacity` entries new answers are returned without being stored, so a tree full of made-up
// extensions cannot grow it without bound. Never locked while an answer is computed: two threads
// that miss together both compute and both store.
//
// Every worker of a scan asks for nearly every file, and nearly every question is answered from
// memory: short extensions are read without any lock, longer ones under a shard's shared lock.
template <typename Value>
class ExtensionCache {
public:
    static constexpr size_t capacity = 65'536;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    // The remembered answer, or nothing when the extension has not been answered yet.
    std::optional<std::optional<Value>> find(std::string_view extension) const {
        if (ShortSlots::fits(extension)) {
            if (auto remembered = shortSlots_.find(extension)) return remembered;
            // Not stored anywhere unless the slots ever refused one.
            if (!shortSlotsRefused_.load(std::memory_order_acquire)) return std::nullopt;
        }
        const size_t hash = Hash{}(extension);
        const Shard& shard = shardOf(hash);
        std::shared_lock lock(shard.mutex);
        const auto found = shard.entries.find(extension);
        if (found == shard.entries.end()) return std::nullopt;
        return found->second;
    }

    void store(std::string_view extension, std::optional<Value> answer) {
        if (ShortSlots::fits(extension) && storeShort(extension, answer)) return;
        const size_t hash = Hash{}(extension);
        Shard& shard = shardOf(hash);
        std::unique_lock lock(shard.mutex);
        if (const auto found = shard.entries.find(extension); found != shard.entries.end()) {
            found->second = answer;
            return;
        }
        // Counted before the insert so that racing stores in other shards never pass the capacity.
        if (size_.fetch_add(1, std::memory_order_relaxed) >= capacity) {
            size_.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        shard.entries.emplace(std::string(extension), answer);
    }

    // The remembered answer, or compute's answer, remembered.
    template <typename Compute>
    std::optional<Value> answer(std::string_view extension, Compute&& compute) {
        if (auto remembered = find(extension)) return *remembered;
        std::optional<Value> computed = std::forward<Compute>(compute)(extension);
        store(extension, computed);
        return computed;
    }

    size_t size() const { return size_.load(std::memory_order_relaxed); }

private:
    using ShortSlots = ShortExtensionSlots<Value>;
    static constexpr size_t shardCount = 32;

    // Whether the short slots took the answer (or had it); false sends it to the shards.
    bool storeShort(std::string_view extension, std::optional<Value> answer) {
        if (size_.fetch_add(1, std::memory_order_relaxed) >= capacity) {
            size_.fetch_sub(1, std::memory_order_relaxed);
            return true; // full: nothing more is remembered anywhere
        }
        switch (shortSlots_.store(extension, answer)) {
        case ShortSlots::Stored::added: return true;
        case ShortSlots::Stored::alreadyThere: size_.fetch_sub(1, std::memory_order_relaxed); return true;
        case ShortSlots::Stored::refused: break;
        }
        size_.fetch_sub(1, std::memory_order_relaxed);
        shortSlotsRefused_.store(true, std::memory_order_release);
        return false;
    }

    // A cache line each, so that readers of different shards do not slow each other down.
    struct alignas(64) Shard {
        mutable std::shared_mutex mutex;
        std::unordered_map<std::string, std::optional<Value>, Hash, std::equal_to<>> entries;
    };

    const Shard& shardOf(size_t hash) const { return shards_[(hash >> 7) % shardCount]; }
    Shard& shardOf(size_t hash) { return shards_[(hash >> 7) % shardCount]; }

    ShortSlots shortSlots_;
    std::atomic<bool> shortSlotsRefused_ = false;
    std::array<Shard, shardCount> shards_;
    std::atomic<size_t> size_ = 0;
};

} // namespace Tarnwick
