#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QPointer>

#include "Sondrel/explore/FolderTableDataSource.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/values/SizeMode.h"

namespace Sondrel {

// What the Explore screen tells the folder table on every update. The table writes its own changes
// back through the callbacks of FolderOutlineView, and the screen hands them in again next time.
struct FolderOutlineState {
    std::shared_ptr<const Tarnwick::ScanTree> tree;
    // The folder whose children are the top-level rows.
    int32_t root = 0;
    Tarnwick::SizeMode sizeMode = Tarnwick::SizeMode::logical;
    bool useBinaryUnits = false;
    FolderTableDataSource::Order sort;
    // The primary selected node, and every selected node.
    std::optional<int32_t> selection;
    std::vector<int32_t> selectedIDs;
    std::optional<int32_t> hovered;
    std::unordered_set<int32_t> expanded;
    std::unordered_set<int32_t> duplicates;
    QPointer<LastOpenedCache> lastOpened;
};

} // namespace Sondrel
