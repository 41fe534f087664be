#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "Tarnwick/model/values/NodeFlags.h"

// The tags shown beside an item wherever it is listed; every list derives them here so that they read the
// same words in the same order everywhere.
namespace Sondrel {

enum class ItemTag : uint8_t {
    safeToRebuild,
    reviewFirst,
    cloudOnly,
    contentsUnknown,
    hardLink,
    clone,
    mayShareStorage,
    duplicate,
    unreadable,
    excluded,
    synced,
};

QString label(ItemTag tag);

// The tags of one scanned item, in display order. Clone wins over mayShareStorage, and a cloud-only item
// never claims shared storage.
std::vector<ItemTag> tags(Tarnwick::NodeFlags flags, bool duplicate);

// `tags` for lists and tables: small items (999,999 allocated bytes or less) drop mayShareStorage, whose
// shared bytes are too few to matter.
std::vector<ItemTag> displayTags(Tarnwick::NodeFlags flags, uint64_t allocatedSize, bool duplicate);

QStringList tagLabels(Tarnwick::NodeFlags flags, bool duplicate);

} // namespace Sondrel
