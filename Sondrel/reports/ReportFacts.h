#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "Sondrel/insights/InsightRow.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/ScanResult.h"

namespace Sondrel {

// The short block of facts every report carries about the scan it was made from, and its two text forms:
// label/value pairs for the CSV list, sentences for the PDF page and the report images.
struct ReportFacts {
    std::chrono::system_clock::time_point scannedAt;
    bool complete = false;
    int64_t unreadable = 0;
    int64_t cloudOnlyItems = 0;
    uint64_t cloudOnlyBytes = 0;
    bool binary = false;
    // Whether the scanned file system keeps snapshots, which the estimates sentence names.
    bool keepsSnapshots = false;

    struct CloudOnlyCount {
        int64_t items = 0;
        uint64_t bytes = 0;
        bool operator==(const CloudOnlyCount&) const = default;
    };

    // The cloud-only files at or below `under` and the sum of their logical sizes. Folders count nothing
    // themselves, whatever their flags; a start node that is a file counts when it is cloud-only. Nothing
    // when `stop` is requested during the walk (tested every 65,536 nodes).
    static std::optional<CloudOnlyCount> countCloudOnly(const Tarnwick::ScanTree& tree, int32_t under,
                                                        std::stop_token stop = {});
    // The rows tagged cloud-only and the sum of their logical sizes.
    static CloudOnlyCount countCloudOnly(std::span<const InsightRow> rows);

    // The facts of a whole scan (every cloud-only file of its tree); nothing when the walk is stopped.
    static std::optional<ReportFacts> ofScan(const Tarnwick::ScanResult& scan, bool binary,
                                             std::stop_token stop = {});

    // "Scanned", "Scan complete", "Unreadable items", "Estimates", "Cloud-only" with their values.
    std::vector<std::pair<QString, QString>> pairs() const;
    // The five sentences of the facts block.
    QStringList lines() const;

    QString scannedText() const;
    QString completenessSentence() const;
    QString unreadableSentence() const;
    QString cloudOnlySentence() const;
    QString estimatesSentence() const;

    bool operator==(const ReportFacts&) const = default;
};

} // namespace Sondrel
