#pragma once

#include "Sondrel/model/InsightKind.h"

namespace Sondrel {

// The bar of include toggles above an insight list.
class ListAreaBar {
public:
    // The lists whose areas the user can widen: big and forgotten files, largest files, empty folders.
    static bool isShown(InsightKind kind) {
        return kind == InsightKind::bigForgotten || kind == InsightKind::largestFiles || kind == InsightKind::emptyFolders;
    }
};

} // namespace Sondrel
