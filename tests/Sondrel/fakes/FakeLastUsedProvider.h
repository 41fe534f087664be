/*
 * Lets tests supply last-used dates and check how often they were asked for. The table is not
 * changed after construction, so the counter is the sole state a lookup writes.
 */
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "Tarnwick/insights/LastUsedProvider.h"

namespace Sondrel::Testing {

// Answers from a fixed table and counts the lookups; unknown paths have no date.
class FakeLastUsedProvider final : public Tarnwick::LastUsedProvider {
public:
    using Date = std::chrono::system_clock::time_point;

    explicit FakeLastUsedProvider(std::map<std::string, Date> dates = {}) : dates_(std::move(dates)) {}

    std::optional<Date> lastUsed(const std::string& path) const override {
        // Counted before the search, so a path without a date counts as well.
        lookups_.fetch_add(1, std::memory_order_relaxed);
        const auto found = dates_.find(path);
        if (found == dates_.end()) return std::nullopt;
        return found->second;
    }

    int lookups() const { return lookups_.load(std::memory_order_relaxed); }

private:
    std::map<std::string, Date> dates_;
    mutable std::atomic<int> lookups_{0};
};

} // namespace Sondrel::Testing
