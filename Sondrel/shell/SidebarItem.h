#pragma once

#include <optional>

#include <QString>

#include "Sondrel/model/base/Destination.h"

namespace Sondrel {

// One row of the sidebar; its destination is its identity and what picking it shows.
struct SidebarItem {
    QString title;
    QString symbol;
    Destination destination = Destination::overview();
    // A size, a count, "checking…", "…" or "<size> free"; nothing drawn when absent.
    std::optional<QString> detail;
    // How full a drive is, 0 to 1; no bar when absent.
    std::optional<double> meter;

    bool operator==(const SidebarItem&) const = default;

    // The row's spoken value: "63 percent full" with a meter (halves away from zero), else empty.
    QString accessibleValue() const;
};

} // namespace Sondrel
