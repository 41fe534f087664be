/*
 * Declares the Overview's values as public members that the constructor fills from one scan. They
 * have no change signals of their own; scannedAgo is the one property that notifies. sizeLine
 * depends on that text as well as on fixed members, so whoever shows the line has to ask for it
 * again after scannedAgoChanged.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QObject>
#include <QString>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/insights/InsightCardModel.h"
#include "Sondrel/overview/PhotosEstimate.h"
#include "Sondrel/overview/StorageSegment.h"
#include "Sondrel/scanning/UnreadableBannerModel.h"
#include "Tarnwick/cloud/CloudSummary.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/VolumeInfo.h"

namespace Sondrel {

// Everything the Overview shows about one scan, worked out once; only the age text changes afterwards.
class OverviewViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString scannedAgo READ scannedAgo WRITE setScannedAgo NOTIFY scannedAgoChanged)

public:
    // The estimate is known and above zero; the text equals headlineAmount.
    struct Amount {
        QString text;
        bool operator==(const Amount&) const = default;
    };
    // The estimate is not known, whatever couldFree holds.
    struct Pending {
        bool operator==(const Pending&) const = default;
    };
    // The estimate is known and comes to zero.
    struct None {
        bool operator==(const None&) const = default;
    };
    using Headline = std::variant<Amount, Pending, None>;

    OverviewViewModel(const Tarnwick::ScanResult& result, const std::optional<Tarnwick::VolumeInfo>& volume,
                      std::vector<InsightCardModel> cards, uint64_t couldFree, uint64_t leftOutBytes,
                      bool estimateKnown, std::vector<Tarnwick::CloudSummary> cloud, const std::string& homePath,
                      std::optional<PhotosEstimate> photos, bool binary, std::chrono::system_clock::time_point now,
                      PlatformWording wording = PlatformWording::linux(), QObject* parent = nullptr);

    // Categories with allocated bytes, largest first, then possibly one segment without a category
    // for used space the scan did not account for.
    std::vector<StorageSegment> storageSegments;
    // Set only when the categories exceed the used figure, so it never occurs together with the
    // segment that has no category.
    std::optional<QString> overflowNote;
    uint64_t couldFree = 0;
    Headline headline;
    std::optional<QString> leftOutNote;
    // Empty for folder scans and when no volume was given.
    std::optional<uint64_t> purgeable;
    std::string driveName;
    bool isFolderScan = false;
    std::string rootPath;
    // Formatted from couldFree in every case, also while the headline is Pending or None.
    QString headlineAmount;
    std::vector<InsightCardModel> cards;
    std::vector<Tarnwick::CloudSummary> cloud;
    std::optional<PhotosEstimate> photos;
    std::optional<QString> incompleteNote;
    std::optional<UnreadableBannerModel> unreadable;
    std::chrono::system_clock::time_point scannedAt;
    bool binary = false;
    QString sizeSummary;
    // True when a used figure was found, which a folder scan never has.
    bool isMeasuredAtScan = false;
    // Whether the scanned file system keeps snapshots, which decides what the help says can keep space.
    bool keepsSnapshots = false;

    QString scannedAgo() const { return scannedAgo_; }
    // Notifies only when the text changes.
    void setScannedAgo(const QString& text);

    // The size line under the drive name, parts joined by " · ".
    QString sizeLine() const;

signals:
    void scannedAgoChanged();

private:
    QString scannedAgo_;
    PlatformWording wording_;
};

} // namespace Sondrel
