/*
 * Turns clutter groups into card totals and one summary line. make() takes a share of the groups,
 * and each section refers to its group by index, so the two must stay together and in the same
 * order.
 */
#include "Sondrel/insights/ClutterSections.h"

#include <QCoreApplication>
#include <QStringList>

#include "Sondrel/insights/InsightMapper.h"
#include "Sondrel/model/base/ByteCountFormat.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ClutterView", text); }

} // namespace

// A label whose total is zero is left out along with its separator; with both zero the summary is
// empty.
QString ClutterSections::summaryOf(const std::vector<ClutterGroup>& groups, bool binary) {
    const uint64_t safe = clutterTotal(groups, Tarnwick::ClutterLabel::safeToRebuild);
    const uint64_t review = clutterTotal(groups, Tarnwick::ClutterLabel::reviewFirst);
    QStringList parts;
    if (safe != 0) parts << tr("%1 safe to rebuild").arg(formatByteCount(safe, binary));
    if (review != 0) parts << tr("%1 to review first").arg(formatByteCount(review, binary));
    return parts.join(QStringLiteral(" · "));
}

ClutterSections ClutterSections::make(std::shared_ptr<const std::vector<ClutterGroup>> groups, bool binary) {
    ClutterSections made;
    // Null becomes an empty list, so groups can be dereferenced from here on. The parameter may be
    // moved from, which is why the code below reads made.groups.
    made.groups = groups ? std::move(groups) : std::make_shared<const std::vector<ClutterGroup>>();
    made.sections.reserve(made.groups->size());
    for (size_t index = 0; index < made.groups->size(); ++index) {
        uint64_t total = 0;
        for (const InsightRow& row : (*made.groups)[index].rows) total += row.size.allocated;
        made.sections.push_back({index, formatByteCount(total, binary)});
    }
    made.summary = summaryOf(*made.groups, binary);
    return made;
}

} // namespace Sondrel
