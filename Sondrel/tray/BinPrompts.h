#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Sondrel {

// The questions asked on the GUI thread when moving to the Bin: whether to turn moving on, whether to
// move these items, and the report of what happened.
struct BinPrompts {
    std::function<bool()> turnOn;
    std::function<bool(const std::vector<std::string>& paths)> confirm;
    std::function<void(const std::vector<std::string>& moved, const std::vector<std::string>& failed)> report;

    // Alerts on the GUI thread.
    static BinPrompts alerts();
};

} // namespace Sondrel
