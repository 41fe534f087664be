#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Tarnwick/search/NameIndex.h"

namespace Sondrel {

// The palette's name search. One search runs at a time; a newer query waits behind it, replacing any
// query already waiting, and makes the running search's result stale.
struct PaletteSearch {
    struct Query {
        std::shared_ptr<const Tarnwick::NameIndex> index;
        std::string text;
        uint64_t request = 0;
    };

    // The newest query's number; a result of any other is dropped.
    uint64_t request = 0;
    bool running = false;
    std::optional<Query> waiting;
};

} // namespace Sondrel
