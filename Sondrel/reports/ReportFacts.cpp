/*
 * Gathers what a report says about its scan and puts it into words. ofScan has countCloudOnly walk
 * the whole tree and fills the struct with the result; each sentence method then words one fact,
 * and pairs() and lines() collect those texts for the two report forms. The text methods change
 * nothing and read only the struct, the translations, the locale and the platform wording, so they
 * can be called in any order once the fields are set.
 */
#include "Sondrel/reports/ReportFacts.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/DateFormat.h"
#include "Sondrel/model/base/PlatformWording.h"

namespace Sondrel {

using Tarnwick::NodeFlags;
using Tarnwick::ScanTree;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ReportFacts", text); }

QString thisComputer() { return PlatformWording::linux().thisComputer; }

// Small enough for the casts to int32_t below: a range is split only when it is longer than this,
// so begin plus the interval stays under the range's own end.
constexpr int64_t stopCheckInterval = 65'536;

// Children are numbered breadth-first, so a folder's children are one range: the stack holds ranges of
// nodes, and each range is read in one tight pass (order does not matter for sums).
struct NodeRange {
    int32_t begin;
    int32_t end;
};

} // namespace

// An explicit stack replaces recursion, so a deep tree can't exhaust the call stack. The walk
// starts with the one-node range {under, under + 1}, which puts the start node through the same
// test as its descendants. An index outside the tree gives a count of zero; nullopt is kept for a
// stop.
std::optional<ReportFacts::CloudOnlyCount> ReportFacts::countCloudOnly(const ScanTree& tree, int32_t under,
                                                                       std::stop_token stop) {
    CloudOnlyCount count;
    if (under < 0 || under >= tree.nodeCount()) return count;
    // Raw columns: the loop then keeps its pointers in registers across the stack's pushes.
    const ScanTree::ColumnViews columns = tree.columns();
    const NodeFlags* const flags = columns.storedFlags.data();
    const int32_t* const firstChild = columns.firstChild.data();
    const uint64_t* const logical = columns.logical.data();
    std::vector<NodeRange> stack{{under, under + 1}};
    // Adds up nodes across ranges, so that many small folders also lead to a stop check: after
    // ranges of 40,000 and 30,000 nodes it stands at 70,000 and the token is tested.
    int64_t sinceCheck = 0;
    while (!stack.empty()) {
        NodeRange range = stack.back();
        stack.pop_back();
        // Long ranges are read in pieces, so that a stop is seen within 65,536 nodes.
        if (range.end - range.begin > stopCheckInterval) {
            // The rest goes back on the stack before the first piece is read: a range of 150,000
            // nodes from 0 becomes 0 to 65,536 now and 65,536 to 150,000 later, which is then
            // split again at 131,072.
            stack.push_back({range.begin + int32_t(stopCheckInterval), range.end});
            range.end = range.begin + int32_t(stopCheckInterval);
        }
        sinceCheck += range.end - range.begin;
        if (sinceCheck >= stopCheckInterval) {
            if (stop.stop_requested()) return std::nullopt;
            sinceCheck = 0;
        }
        // Two passes over the range: the sums, free of stores, vectorise; then the folders to descend.
        int64_t items = 0;
        uint64_t bytes = 0;
        for (int32_t node = range.begin; node < range.end; ++node) {
            const uint16_t raw = flags[node].rawValue;
            // Both bits are masked but only cloudOnly may remain: a cloud-only file passes, while
            // a cloud-only folder keeps its directory bit and fails.
            const bool counted = (raw & (NodeFlags::directory.rawValue | NodeFlags::cloudOnly.rawValue)) ==
                                 NodeFlags::cloudOnly.rawValue;
            items += counted;
            bytes += counted ? logical[node] : 0;
        }
        count.items += items;
        count.bytes += bytes;
        // A folder's children end where the next node's begin, so equal values mean an empty
        // folder. The read at node + 1 needs an entry after the last node's.
        for (int32_t node = range.begin; node < range.end; ++node) {
            if (flags[node].contains(NodeFlags::directory) && firstChild[node] != firstChild[node + 1])
                stack.push_back({firstChild[node], firstChild[node + 1]});
        }
    }
    // Catches a stop requested since the last check, and is the only check for a walk of fewer
    // than 65,536 nodes.
    if (stop.stop_requested()) return std::nullopt;
    return count;
}

// Relies on the tag alone: a tagged row counts whether it is a file or a folder, and a row listed
// twice counts twice.
ReportFacts::CloudOnlyCount ReportFacts::countCloudOnly(std::span<const InsightRow> rows) {
    CloudOnlyCount count;
    for (const InsightRow& row : rows) {
        if (std::find(row.tags.begin(), row.tags.end(), ItemTag::cloudOnly) == row.tags.end()) continue;
        ++count.items;
        count.bytes += row.size.logical;
    }
    return count;
}

// A scan without a tree still gives facts, with both cloud-only figures at zero. keepsSnapshots
// isn't filled here and stays false until a caller sets it.
std::optional<ReportFacts> ReportFacts::ofScan(const Tarnwick::ScanResult& scan, bool binary, std::stop_token stop) {
    CloudOnlyCount cloud;
    if (scan.tree) {
        const auto counted = countCloudOnly(*scan.tree, 0, std::move(stop));
        if (!counted) return std::nullopt;
        cloud = *counted;
    }
    // Values are matched to fields by position, so a change in the declaration order of the struct
    // has to be followed here.
    return ReportFacts{scan.scannedAt, scan.completed, int64_t(scan.issues.size()), cloud.items, cloud.bytes, binary};
}

QString ReportFacts::scannedText() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(scannedAt.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    const QLocale locale;
    //: The scan's date and time in a report: "1 May 2024 at 09:30".
    return tr("%1 at %2").arg(locale.toString(local.date(), longDateFormat(locale)),
                              locale.toString(local.time(), shortTimeFormat(locale)));
}

QString ReportFacts::completenessSentence() const {
    return complete ? tr("The scan was complete.")
                    : tr("The scan was incomplete: some folders weren't read, so figures may be low.");
}

QString ReportFacts::unreadableSentence() const {
    if (unreadable == 1) return tr("1 item couldn't be read.");
    return tr("%1 items couldn't be read.").arg(QLocale().toString(qlonglong(unreadable)));
}

// The size is worded first because both remaining forms need it. One item has its own sentence, as
// noun and verb change with the number. All placeholders are filled in one call, so text put in
// for one is not searched for the next.
QString ReportFacts::cloudOnlySentence() const {
    if (cloudOnlyItems < 1) return tr("Nothing here is only in the cloud.");
    const QString size = formatByteCount(cloudOnlyBytes, binary);
    if (cloudOnlyItems == 1) return tr("1 item (%1) is only in the cloud and takes no space on %2.").arg(size, thisComputer());
    return tr("%1 items (%2) are only in the cloud and take no space on %3.")
        .arg(QLocale().toString(qlonglong(cloudOnlyItems)), size, thisComputer());
}

QString ReportFacts::estimatesSentence() const {
    return PlatformWording::linux().keptSpace(keepsSnapshots).estimatesSentence;
}

// The unreadable count is written as bare digits for the CSV list, without the locale's grouping
// that unreadableSentence() applies.
std::vector<std::pair<QString, QString>> ReportFacts::pairs() const {
    return {
        {tr("Scanned"), scannedText()},
        {tr("Scan complete"), complete ? tr("Yes") : tr("No")},
        {tr("Unreadable items"), QString::number(unreadable)},
        {tr("Estimates"), estimatesSentence()},
        {tr("Cloud-only"), cloudOnlySentence()},
    };
}

QStringList ReportFacts::lines() const {
    return {tr("Scanned %1.").arg(scannedText()), completenessSentence(), unreadableSentence(), estimatesSentence(),
            cloudOnlySentence()};
}

} // namespace Sondrel
