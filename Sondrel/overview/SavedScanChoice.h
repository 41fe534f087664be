#pragma once

#include <string>

#include <QString>

#include "Tarnwick/scan/ScanRoot.h"

namespace Sondrel {

// One entry of the Overview's "Switch Scan" menu: a saved scan's root and the title it is listed under.
struct SavedScanChoice {
    Tarnwick::ScanRoot root;
    QString title;

    std::string id() const { return root.identityKey(); }
    bool operator==(const SavedScanChoice&) const = default;
};

} // namespace Sondrel
