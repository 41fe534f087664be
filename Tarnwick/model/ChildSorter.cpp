#include "Tarnwick/model/ChildSorter.h"

#include <string>

#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Tarnwick::ChildSorter {

namespace {

std::weak_ordering weak(std::strong_ordering order) {
    if (order < 0) return std::weak_ordering::less;
    if (order > 0) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

// The order of two texts that the collator leaves equal.
std::weak_ordering compareCollatorEqual(std::string_view a, std::string_view b) {
    if (a == b || text::canonicallyEqual(a, b)) return std::weak_ordering::equivalent;
    return weak(text::byteCompare(a, b));
}

} // namespace

std::weak_ordering compareNames(std::string_view a, std::string_view b) {
    std::string keyA, keyB;
    text::appendCollationKey(a, keyA);
    text::appendCollationKey(b, keyB);
    if (const auto order = text::byteCompare(keyA, keyB); order != 0) return weak(order);
    return compareCollatorEqual(a, b);
}

} // namespace Tarnwick::ChildSorter
