#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

namespace Tarnwick {
class ScanTree;
}

namespace Sondrel {

// What the treemap's tooltip says about one node. Two contents are equal field by field, so the tooltip
// keeps its content while the pointer moves within one tile.
struct TreemapTooltipContent {
    QString name;
    QString path;
    // Logical and allocated size, short and exact: "1.2 MB (1,234,567 bytes)".
    QString size;
    QString onDisk;
    // Folders (packages included) only.
    std::optional<QString> items;
    QString modified;
    QStringList tags;
    // Everything but folders.
    std::optional<QString> previewHint;

    static TreemapTooltipContent make(int32_t node, const Tarnwick::ScanTree& tree, bool useBinaryUnits,
                                      bool isDuplicate);

    bool operator==(const TreemapTooltipContent&) const = default;
};

} // namespace Sondrel
