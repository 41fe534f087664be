/*
 * Compares two entries field by field, leaving the name for last, so the costlier canonical
 * comparison runs only when all else agrees.
 */
#include "Tarnwick/model/RawEntry.h"

#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

// Equal entries can differ in their name bytes, so a hash over the raw name would not match this
// equality.
bool RawEntry::operator==(const RawEntry& other) const {
    return kind == other.kind && logicalSize == other.logicalSize && dataLength == other.dataLength &&
           allocatedSize == other.allocatedSize && identity == other.identity && linkCount == other.linkCount &&
           modified == other.modified && added == other.added && residency == other.residency &&
           mayShareStorage == other.mayShareStorage && isMountPoint == other.isMountPoint &&
           isFirmlink == other.isFirmlink && fullCloneID == other.fullCloneID &&
           text::canonicallyEqual(name, other.name);
}

} // namespace Tarnwick
