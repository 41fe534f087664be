#include "Sondrel/reports/ReportFacts.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include "Sondrel/model/ByteCountFormat.h"
#include "Sondrel/model/PlatformWording.h"

namespace Sondrel {

using Tarnwick::NodeFlags;
using Tarnwick::ScanTree;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ReportFacts", text); }

QString thisComputer() { return PlatformWording::linux().thisComputer; }

constexpr int64_t stopCheckInterval = 65'536;

// Children are numbered breadth-first, so a folder's children are one range: the stack holds ranges of
// nodes still to visit rather than single nodes.
struct PendingRange {
    int32_t next;
    int32_t end;
};

} // namespace

std::optional<ReportFacts::CloudOnlyCount> ReportFacts::countCloudOnly(const ScanTree& tree, int32_t under,
                                                                       std::stop_token stop) {
    CloudOnlyCount count;
    if (under < 0 || under >= tree.nodeCount()) return count;
    std::vector<PendingRange> stack{{under, under + 1}};
    int64_t untilCheck = stopCheckInterval;
    while (!stack.empty()) {
        PendingRange& top = stack.back();
        if (top.next == top.end) {
            stack.pop_back();
            continue;
        }
        const int32_t node = top.next++;
        if (--untilCheck == 0) {
            if (stop.stop_requested()) return std::nullopt;
            untilCheck = stopCheckInterval;
        }
        const NodeFlags flags = tree.flags(node);
        if (flags.contains(NodeFlags::directory)) {
            const int32_t first = tree.firstChild(node);
            const int32_t end = first + int32_t(tree.childCount(node));
            if (first != end) stack.push_back({first, end});
        } else if (flags.contains(NodeFlags::cloudOnly)) {
            ++count.items;
            count.bytes += tree.size(node).logical;
        }
    }
    if (stop.stop_requested()) return std::nullopt;
    return count;
}

ReportFacts::CloudOnlyCount ReportFacts::countCloudOnly(std::span<const InsightRow> rows) {
    CloudOnlyCount count;
    for (const InsightRow& row : rows) {
        if (std::find(row.tags.begin(), row.tags.end(), ItemTag::cloudOnly) == row.tags.end()) continue;
        ++count.items;
        count.bytes += row.size.logical;
    }
    return count;
}

std::optional<ReportFacts> ReportFacts::ofScan(const Tarnwick::ScanResult& scan, bool binary, std::stop_token stop) {
    CloudOnlyCount cloud;
    if (scan.tree) {
        const auto counted = countCloudOnly(*scan.tree, 0, std::move(stop));
        if (!counted) return std::nullopt;
        cloud = *counted;
    }
    return ReportFacts{scan.scannedAt, scan.completed, int64_t(scan.issues.size()), cloud.items, cloud.bytes, binary};
}

QString ReportFacts::scannedText() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(scannedAt.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    const QLocale locale;
    //: The scan's date and time in a report: "1 May 2024 at 09:30".
    return tr("%1 at %2").arg(locale.toString(local.date(), QLocale::LongFormat),
                               locale.toString(local.time(), QLocale::ShortFormat));
}

QString ReportFacts::completenessSentence() const {
    return complete ? tr("The scan was complete.")
                    : tr("The scan was incomplete: some folders weren't read, so figures may be low.");
}

QString ReportFacts::unreadableSentence() const {
    if (unreadable == 1) return tr("1 item couldn't be read.");
    return tr("%1 items couldn't be read.").arg(QLocale().toString(qlonglong(unreadable)));
}

QString ReportFacts::cloudOnlySentence() const {
    if (cloudOnlyItems < 1) return tr("Nothing here is only in the cloud.");
    const QString size = formatByteCount(cloudOnlyBytes, binary);
    if (cloudOnlyItems == 1) return tr("1 item (%1) is only in the cloud and takes no space on %2.").arg(size, thisComputer());
    return tr("%1 items (%2) are only in the cloud and take no space on %3.")
        .arg(QLocale().toString(qlonglong(cloudOnlyItems)), size, thisComputer());
}

QString ReportFacts::estimatesSentence() {
    return tr("Sizes are on disk. What removing items would free is an estimate: clones, hard links, local "
              "snapshots and the Trash can change it.");
}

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
