/*
 * Turns an item's scan flags into the tags listed beside it, and tags into translated words. The
 * order of the checks in tags() is the display order, and displayTags and tagLabels both build on
 * it, so a change there reaches all lists at once. Some tags, such as safeToRebuild and synced, do
 * not follow from flags and are not produced here.
 */
#include "Sondrel/insights/ItemTag.h"

#include <algorithm>

#include <QCoreApplication>

namespace Sondrel {

using Tarnwick::NodeFlags;

// The text is translated at each call, so a language change shows the next time a label is asked
// for. A value outside the enum gives an empty string.
QString label(ItemTag tag) {
    switch (tag) {
    case ItemTag::safeToRebuild: return QCoreApplication::translate("ItemTag", "Safe to rebuild");
    case ItemTag::reviewFirst: return QCoreApplication::translate("ItemTag", "Review first");
    case ItemTag::cloudOnly: return QCoreApplication::translate("ItemTag", "Cloud-only");
    case ItemTag::contentsUnknown: return QCoreApplication::translate("ItemTag", "Contents unknown");
    case ItemTag::hardLink: return QCoreApplication::translate("ItemTag", "Hard link");
    case ItemTag::clone: return QCoreApplication::translate("ItemTag", "Clone");
    case ItemTag::mayShareStorage: return QCoreApplication::translate("ItemTag", "May share storage");
    case ItemTag::duplicate: return QCoreApplication::translate("ItemTag", "Duplicate");
    case ItemTag::unreadable: return QCoreApplication::translate("ItemTag", "Unreadable");
    case ItemTag::excluded: return QCoreApplication::translate("ItemTag", "Excluded");
    case ItemTag::synced: return QCoreApplication::translate("ItemTag", "Synced");
    }
    return {};
}

std::vector<ItemTag> tags(NodeFlags flags, bool duplicate) {
    std::vector<ItemTag> result;
    if (flags.contains(NodeFlags::cloudOnly))
        result.push_back(ItemTag::cloudOnly);
    if (flags.contains(NodeFlags::contentsUnknown))
        result.push_back(ItemTag::contentsUnknown);
    if (flags.contains(NodeFlags::hardLink))
        result.push_back(ItemTag::hardLink);
    // At most one of the two sharing tags is added: clone with mayShareStorage gives only Clone,
    // and cloudOnly with mayShareStorage gives only Cloud-only.
    if (flags.contains(NodeFlags::clone))
        result.push_back(ItemTag::clone);
    else if (flags.contains(NodeFlags::mayShareStorage) && !flags.contains(NodeFlags::cloudOnly))
        result.push_back(ItemTag::mayShareStorage);
    if (duplicate)
        result.push_back(ItemTag::duplicate);
    if (flags.contains(NodeFlags::unreadable))
        result.push_back(ItemTag::unreadable);
    if (flags.contains(NodeFlags::excluded))
        result.push_back(ItemTag::excluded);
    return result;
}

std::vector<ItemTag> displayTags(NodeFlags flags, uint64_t allocatedSize, bool duplicate) {
    std::vector<ItemTag> result = tags(flags, duplicate);
    // At 999,999 bytes the tag goes, at 1,000,000 it stays. A Clone tag is kept at any size.
    if (allocatedSize <= 999'999)
        std::erase(result, ItemTag::mayShareStorage);
    return result;
}

QStringList tagLabels(NodeFlags flags, bool duplicate) {
    QStringList labels;
    // Built from tags(), not displayTags(), so a small item keeps its "May share storage" label
    // here.
    for (ItemTag tag : tags(flags, duplicate))
        labels.append(label(tag));
    return labels;
}

} // namespace Sondrel
