#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Tarnwick/duplicates/ContentHasher.h"
#include "Tarnwick/duplicates/SHA256ContentHasher.h"
#include "Tarnwick/support/Sha256.h"

namespace Tarnwick::testing {

// A hasher over contents held in memory: a file without registered content is its length of "x".
// Digests are SHA-256 of the bytes the real hasher would read. Records every call.
class FakeHasher : public ContentHasher {
public:
    struct Call {
        std::string path;
        bool sampled;
        bool operator==(const Call&) const = default;
    };

    std::map<std::string, std::string> contents;
    std::map<std::string, HashError> failures;     // every pass
    std::map<std::string, HashError> fullFailures; // the full pass only

    using ContentHasher::digest;
    using ContentHasher::sampledDigest;

    Result sampledDigest(const HashTarget& target, int64_t window, HashCall& call) const override {
        return answer(target, SHA256ContentHasher::sampledRanges(target.dataLength, window), true, call);
    }
    Result digest(const HashTarget& target, HashCall& call) const override {
        return answer(target, {{0, target.dataLength}}, false, call);
    }
    void releaseCache(const HashTarget&, std::span<const ByteRange>) const override {}

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

protected:
    // Runs before the answer is made; the gated hasher waits here.
    virtual void started(const HashTarget&) const {}

    Result answer(const HashTarget& target, const std::vector<ByteRange>& ranges, bool sampled, HashCall& call) const {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({target.path, sampled});
        }
        started(target);
        if (call.stop.stop_requested()) return std::unexpected(HashError::cancelled());
        if (auto failure = failures.find(target.path); failure != failures.end()) return std::unexpected(failure->second);
        if (auto failure = fullFailures.find(target.path); !sampled && failure != fullFailures.end())
            return std::unexpected(failure->second);
        const auto found = contents.find(target.path);
        const std::string bytes = found != contents.end() ? found->second : std::string(target.dataLength, 'x');
        Sha256 sha;
        for (const ByteRange& range : ranges) sha.update(std::string_view(bytes).substr(range.offset, range.length));
        const Sha256::Digest digest = sha.finish();
        return ContentDigest{std::vector<uint8_t>(digest.begin(), digest.end())};
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<Call> calls_;
};

} // namespace Tarnwick::testing
