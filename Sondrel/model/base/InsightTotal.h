#pragma once

#include <cstdint>
#include <variant>

namespace Sondrel {

// The headline total of one insight list: a size, or a number of items.
struct InsightTotal {
    struct Bytes {
        uint64_t value = 0;
        bool operator==(const Bytes&) const = default;
    };
    struct Count {
        int64_t value = 0;
        bool operator==(const Count&) const = default;
    };

    std::variant<Bytes, Count> value;

    static InsightTotal bytes(uint64_t bytes) { return {Bytes{bytes}}; }
    static InsightTotal count(int64_t count) { return {Count{count}}; }

    bool operator==(const InsightTotal&) const = default;
};

} // namespace Sondrel
