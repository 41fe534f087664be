/*
 * Turns a finished scan, the volume's figures and ready-made insight totals into the texts and
 * storage segments of the Overview. The constructor does nearly all of it, and its order matters:
 * category segments are summed first, then a used figure is chosen, and only their difference
 * decides between an extra segment and the overflow note. The size summary and the place of the
 * scan age follow from whether a used figure was found. Later, setScannedAgo swaps the age text
 * and sizeLine joins the line anew on each call.
 */
#include "Sondrel/overview/OverviewViewModel.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/VolumeCapacity.h"
#include "Sondrel/model/base/AgoText.h"

namespace Sondrel {

namespace {


// Saved scans may hold any totals; a wrapped sum would draw a tiny bar under a false overflow note.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    // Tests against max - b because a + b would already have wrapped by the time it could be
    // compared.
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Ignores trailing slashes: "/data/photos/" has end 11 and slash 5, so six characters from index 6
// give "photos". A path of slashes alone gives "/", and an empty one stays empty.
std::string lastPathComponent(const std::string& path) {
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path.empty() ? path : "/";
    const size_t slash = path.rfind('/', end);
    return path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1) + 1);
}

std::vector<StorageSegment> categorySegments(const Tarnwick::ScanTree* tree) {
    std::vector<StorageSegment> segments;
    if (!tree)
        return segments;
    for (const auto& [category, sizes] : tree->categoryTotals())
        if (sizes.allocated != 0)
            segments.push_back({category, sizes.allocated});
    // Largest first; equal sizes fall back to the id, so their order does not hang on how
    // categoryTotals lists them.
    std::stable_sort(segments.begin(), segments.end(), [](const StorageSegment& a, const StorageSegment& b) {
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        return a.id() < b.id();
    });
    return segments;
}

} // namespace

// The cards, cloud and photos parameters share their members' names and are moved from in the
// initializer list. In the body those names mean the emptied parameters, so read such a member
// through this->.
OverviewViewModel::OverviewViewModel(const Tarnwick::ScanResult& result,
                                     const std::optional<Tarnwick::VolumeInfo>& volume,
                                     std::vector<InsightCardModel> cards, uint64_t couldFree, uint64_t leftOutBytes,
                                     bool estimateKnown, std::vector<Tarnwick::CloudSummary> cloud,
                                     const std::string& homePath, std::optional<PhotosEstimate> photos,
                                     bool binary, std::chrono::system_clock::time_point now, PlatformWording wording,
                                     QObject* parent)
    : QObject(parent), couldFree(couldFree), cards(std::move(cards)), cloud(std::move(cloud)),
      photos(std::move(photos)), scannedAt(result.scannedAt), binary(binary), wording_(std::move(wording)) {
    headlineAmount = formatByteCount(couldFree, binary);
    // An unknown estimate wins over the number: the headline is Pending even if couldFree is above
    // zero.
    if (!estimateKnown)
        headline = Pending{};
    else if (couldFree > 0)
        headline = Amount{headlineAmount};
    else
        headline = None{};
    if (leftOutBytes > 999'999)
        leftOutNote = tr("Leaves out %1 the cards include: files that may share storage with others, which deleting "
                         "may not free.")
                          .arg(formatByteCount(leftOutBytes, binary));
    scannedAgo_ = agoText(std::chrono::duration<double>(now - scannedAt).count());

    isFolderScan = std::holds_alternative<Tarnwick::ScanRoot::Folder>(result.root.value);
    rootPath = result.root.path();
    // A folder scan takes neither name nor purgeable space from the volume, even when one is
    // passed in.
    if (!isFolderScan && volume) {
        driveName = volume->name;
        purgeable = volume->purgeable();
    } else {
        driveName = lastPathComponent(rootPath);
    }

    storageSegments = categorySegments(result.tree.get());
    uint64_t sum = 0;
    for (const StorageSegment& segment : storageSegments)
        sum = saturatingAdd(sum, segment.bytes);
    std::optional<uint64_t> used;
    // A folder scan gets no used figure, since the volume's usage covers more than the folder.
    if (!isFolderScan) {
        if (result.volumeUsedBytes)
            used = result.volumeUsedBytes;
        else if (volume && capacityKnown(*volume))
            used = volume->total - std::min(volume->total, volume->available);
    }
    // With 500 used, a sum of 420 adds a segment of 80 without a category, a sum of 530 yields a
    // note about 30, and 500 yields neither. The extra segment is appended after sorting, so it
    // stays last whatever its size.
    if (used && sum < *used)
        storageSegments.push_back({std::nullopt, *used - sum});
    else if (used && sum > *used)
        overflowNote = tr("Scanned files add up to %1 more than the volume reports as used, usually because of "
                          "shared storage (clones).")
                           .arg(formatByteCount(sum - *used, binary));
    isMeasuredAtScan = used.has_value();

    if (!result.completed)
        incompleteNote = tr("This scan is incomplete, so some totals are too low.");
    unreadable = UnreadableBannerModel::make(result, homePath, UnreadablePlatform::linux(homePath), wording_);

    if (!used)
        sizeSummary = tr("%1 on disk").arg(formatByteCount(sum, binary));
    else if (volume && capacityKnown(*volume))
        sizeSummary = tr("%1 of %2 used").arg(formatByteCount(*used, binary), formatByteCount(volume->total, binary));
    else
        sizeSummary = tr("%1 used").arg(formatByteCount(*used, binary));
}

void OverviewViewModel::setScannedAgo(const QString& text) {
    if (text == scannedAgo_)
        return;
    scannedAgo_ = text;
    emit scannedAgoChanged();
}

// With a used figure the age is tied to the size at the front; without one it becomes the last
// part, after any purgeable space.
QString OverviewViewModel::sizeLine() const {
    QStringList parts;
    if (isMeasuredAtScan)
        parts.append(tr("%1 when scanned %2").arg(sizeSummary, scannedAgo_));
    else
        parts.append(sizeSummary);
    if (purgeable)
        parts.append(QStringLiteral("≈ ") + formatByteCount(*purgeable, binary) + wording_.purgeableSentence);
    if (!isMeasuredAtScan)
        parts.append(tr("scanned %1").arg(scannedAgo_));
    return parts.join(QStringLiteral(" · "));
}

} // namespace Sondrel
