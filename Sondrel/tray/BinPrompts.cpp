#include "Sondrel/tray/BinPrompts.h"

namespace Sondrel {

BinPrompts BinPrompts::alerts() {
    return {[] { return false; }, [](const std::vector<std::string>&) { return false; },
            [](const std::vector<std::string>&, const std::vector<std::string>&) {}};
}

} // namespace Sondrel
