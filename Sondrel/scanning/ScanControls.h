#pragma once

#include <functional>

namespace Sondrel {

// What the scanning screen's Pause, Resume and Cancel buttons call, on the GUI thread.
struct ScanControls {
    std::function<void()> pause = [] {};
    std::function<void()> resume = [] {};
    std::function<void()> cancel = [] {};
};

} // namespace Sondrel
