#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace Tarnwick {

// A stream that keeps only the newest unread value. Every value is stamped with a sequence
// number by its producer; a value whose number is not above the newest one accepted so far is
// dropped, so a value made earlier but delivered later never replaces a newer one. Once closed,
// the stream takes nothing more and its reader sees the end after the last unread value.
template <typename T>
class LatestValueChannel {
public:
    // Returns whether the value was kept.
    bool publish(T value, uint64_t sequence) {
        {
            std::lock_guard guard(lock_);
            if (closed_ || (accepted_ && sequence <= newestSequence_)) return false;
            accepted_ = true;
            newestSequence_ = sequence;
            unread_ = std::move(value);
        }
        changed_.notify_all();
        return true;
    }

    void close() {
        {
            std::lock_guard guard(lock_);
            closed_ = true;
        }
        changed_.notify_all();
    }

    // Waits for an unread value; nothing once the stream has ended and everything was read.
    std::optional<T> next() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return unread_.has_value() || closed_; });
        return take();
    }

    // The unread value, if there is one, without waiting.
    std::optional<T> tryNext() {
        std::lock_guard guard(lock_);
        return take();
    }

    bool isClosed() const {
        std::lock_guard guard(lock_);
        return closed_;
    }

    // The sequence number of the newest value accepted so far.
    std::optional<uint64_t> newestSequence() const {
        std::lock_guard guard(lock_);
        if (!accepted_) return std::nullopt;
        return newestSequence_;
    }

private:
    std::optional<T> take() {
        std::optional<T> value = std::move(unread_);
        unread_.reset();
        return value;
    }

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::optional<T> unread_;
    uint64_t newestSequence_ = 0;
    bool accepted_ = false;
    bool closed_ = false;
};

} // namespace Tarnwick
