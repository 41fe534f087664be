#pragma once

#include <cstdint>
#include <string>

namespace Sondrel {

// The facts of one item that the Info panel shows.
struct InfoPanelModel {
    std::string path;
    uint64_t logical = 0;
    uint64_t allocated = 0;
    int64_t itemCount = 0;

    bool operator==(const InfoPanelModel&) const = default;
};

} // namespace Sondrel
