/*
 * Compares two rows directly, collating their texts on each call. A column yields a primary order,
 * and ties in it fall through to the name and then the path.
 */
#include "Sondrel/insights/InsightSort.h"

#include "Sondrel/insights/InsightTableDataSource.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Sondrel {

namespace {

// Equal gives false in both directions, as a sort's strict ordering requires.
bool before(std::strong_ordering order, bool ascending) { return ascending ? order < 0 : order > 0; }

} // namespace

std::strong_ordering InsightSort::compareNameThenPath(const InsightRow& a, const InsightRow& b) {
    if (const auto names = Tarnwick::text::localizedStandardCompare(a.name(), b.name()); names != 0) return names;
    // Identical paths need no canonical forms, which are built only for rows whose names tie.
    if (a.path() == b.path()) return std::strong_ordering::equal;
    return Tarnwick::text::byteCompare(Tarnwick::text::canonicalForm(a.path()), Tarnwick::text::canonicalForm(b.path()));
}

bool InsightSort::inOrder(const InsightSort& sort, const InsightRow& a, const InsightRow& b, std::string_view home) {
    std::strong_ordering primary = std::strong_ordering::equal;
    switch (sort.key) {
    case Key::name: return before(compareNameThenPath(a, b), sort.ascending);
    case Key::location:
        primary = Tarnwick::text::localizedStandardCompare(InsightTableDataSource::locationText(a, home),
                                                           InsightTableDataSource::locationText(b, home));
        break;
    case Key::size: primary = a.size.allocated <=> b.size.allocated; break;
    }
    if (primary != 0) return before(primary, sort.ascending);
    // Not passed through the direction: with sizes descending, two rows of 10 bytes named "a" and
    // "b" still come as "a", "b".
    return compareNameThenPath(a, b) < 0;
}

} // namespace Sondrel
