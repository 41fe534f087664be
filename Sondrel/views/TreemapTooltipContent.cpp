/*
 * Gathers a node's facts from the scan tree into ready-to-show strings, so that the tooltip needs
 * neither the tree nor any formatting of its own.
 */
#include "Sondrel/views/TreemapTooltipContent.h"

#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/DateFormat.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

namespace {

// The unit choice affects just the short figure; the exact count in brackets is the same either
// way.
QString sizeText(uint64_t bytes, bool binary) {
    return formatByteCount(bytes, binary) + QStringLiteral(" (") + formatExactByteCount(bytes) + QStringLiteral(")");
}

} // namespace

TreemapTooltipContent TreemapTooltipContent::make(int32_t node, const Tarnwick::ScanTree& tree, bool useBinaryUnits,
                                                  bool isDuplicate) {
    const Tarnwick::NodeFlags flags = tree.flags(node);
    const bool folder = flags.contains(Tarnwick::NodeFlags::directory);
    TreemapTooltipContent content;
    content.name = displayText(tree.rawName(node));
    content.path = displayText(tree.fullPath(node));
    content.size = sizeText(tree.size(node).logical, useBinaryUnits);
    content.onDisk = sizeText(tree.size(node).allocated, useBinaryUnits);
    // Left empty for anything without the directory flag, which is different from a folder with a
    // count of 0. The default locale groups the digits.
    if (folder) content.items = QLocale().toString(static_cast<qulonglong>(tree.itemCount(node)));
    content.modified = formatDateTime(tree.modified(node).seconds, true);
    content.tags = tagLabels(flags, isDuplicate);
    if (!folder)
        content.previewHint = QCoreApplication::translate("Sondrel::TreemapTooltip", "Select, then press Space to preview");
    return content;
}

} // namespace Sondrel
