#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Tarnwick {

// Remembers slow answers per lowercased extension, "no answer" included. It never shrinks; past
// `capacity` entries new answers are returned without being stored, so a tree full of made-up
// extensions cannot grow it without bound. The lock is held only to read or to store one entry,
// never while an answer is computed: two threads that miss together both compute and both store.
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
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(extension);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }

    void store(std::string_view extension, std::optional<Value> answer) {
        std::lock_guard lock(mutex_);
        if (entries_.size() >= capacity && !entries_.contains(extension)) return;
        entries_.insert_or_assign(std::string(extension), answer);
    }

    // The remembered answer, or compute's answer, remembered.
    template <typename Compute>
    std::optional<Value> answer(std::string_view extension, Compute&& compute) {
        if (auto remembered = find(extension)) return *remembered;
        std::optional<Value> computed = std::forward<Compute>(compute)(extension);
        store(extension, computed);
        return computed;
    }

    size_t size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::optional<Value>, Hash, std::equal_to<>> entries_;
};

} // namespace Tarnwick
