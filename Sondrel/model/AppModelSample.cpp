// The sample-data model: a finished scan of the startup disk with every list filled, made from fixed
// data. It reads no settings, saved scans or disk, writes nothing, and has no coordinators.
#include "Sondrel/model/AppModel.h"

#include <chrono>

#include "Sondrel/overview/SampleContent.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/support/samples/SampleTrees.h"

namespace Sondrel {

namespace {

using namespace std::chrono_literals;

// These are decimal bytes: 612 GB used, 48.6 GB that could be freed and 51 GB for photos. The last
// must agree with the text set in makeSample, where 34 GB and 17 GB add up to 51 GB.
constexpr uint64_t sampleUsedBytes = 612'000'000'000;
constexpr uint64_t sampleCouldFree = 48'600'000'000;
constexpr uint64_t samplePhotosBytes = 51'000'000'000;
constexpr std::string_view sampleBackupFolder = "/Volumes/Backup SSD/Photos";

// Adds allocated sizes, not logical ones; an empty list gives 0.
uint64_t allocatedSum(const std::vector<InsightRow>& rows) {
    uint64_t total = 0;
    for (const InsightRow& row : rows) total += row.size.allocated;
    return total;
}

// The tree and its sizes are the same in both variants. An incomplete scan differs only in the
// completed flag and in two folders under the sample home that are listed as denied.
Tarnwick::ScanResult sampleScan(bool incomplete) {
    Tarnwick::ScanResult result = Tarnwick::SampleTrees::sampleResult();
    result.root = Tarnwick::ScanRoot::startupDisk();
    result.volumeUsedBytes = sampleUsedBytes;
    result.completed = !incomplete;
    if (incomplete) {
        const std::string home(Tarnwick::SampleTrees::rootPath());
        result.issues = {{home + "/Library/Mail", Tarnwick::ListingError::permissionDenied()},
                         {home + "/Library/Safari", Tarnwick::ListingError::permissionDenied()}};
    }
    return result;
}

std::vector<Tarnwick::SavedScanSummary> sampleSavedScans(const Tarnwick::ScanResult& result) {
    // Node 0 supplies the total, and both summaries reuse it along with the scan time, so the two
    // rows differ only in their root.
    const Tarnwick::SizePair total = result.tree->size(0);
    return {
        {Tarnwick::ScanRoot::startupDisk(), result.scannedAt, true, total, 0},
        {Tarnwick::ScanRoot::folder(std::string(sampleBackupFolder)), result.scannedAt, true, total, 0},
    };
}

// Totals of the cards first; three lists then speak for themselves.
std::map<InsightKind, InsightTotal> sampleTotals(const std::map<InsightKind, std::vector<InsightRow>>& rows) {
    // The rows map must hold byType, emptyFolders and largestFiles, since at() throws for a
    // missing key. The order matters too: the three totals set last replace whatever a card gave
    // for those kinds.
    std::map<InsightKind, InsightTotal> totals;
    for (const InsightCardModel& card : sampleOverviewCards()) {
        // A card without a total leaves its kind with no entry, which is different from an entry
        // of zero bytes.
        if (card.total)
            totals.insert_or_assign(card.id, InsightTotal::bytes(*card.total));
        else
            totals.erase(card.id);
    }
    totals.insert_or_assign(InsightKind::byType, InsightTotal::bytes(allocatedSum(rows.at(InsightKind::byType))));
    // This total is a number of folders, not bytes: five rows give a count of 5.
    totals.insert_or_assign(InsightKind::emptyFolders,
                            InsightTotal::count(static_cast<int64_t>(rows.at(InsightKind::emptyFolders).size())));
    totals.insert_or_assign(InsightKind::largestFiles, InsightTotal::bytes(allocatedSum(rows.at(InsightKind::largestFiles))));
    return totals;
}

// The fixed rows name the sample scan's items; they carry its tree's generation, so that the actions
// that check a row against the scan (the tray, the Bin, the item commands) take them.
void stamp(std::vector<InsightRow>& rows, uint64_t generation) {
    for (InsightRow& row : rows) row.generation = generation;
}

// Works on its own copy of the groups, so the result of a sample function can be passed in
// directly and comes back with every row marked.
std::vector<ClutterGroup> stamped(std::vector<ClutterGroup> groups, uint64_t generation) {
    for (ClutterGroup& group : groups) stamp(group.rows, generation);
    return groups;
}

std::vector<DuplicateGroupRow> stamped(std::vector<DuplicateGroupRow> groups, uint64_t generation) {
    for (DuplicateGroupRow& group : groups) stamp(group.copies, generation);
    return groups;
}

} // namespace

// The order of the steps matters: the callbacks and the tray's services are replaced first, then
// the lists are filled, and the scan itself is put in place near the end. The null first argument
// and the sample callbacks keep the model on fixed data.
std::unique_ptr<AppModel> AppModel::makeSample(bool incomplete, bool twoScans, Executors executors) {
    auto model = std::make_unique<AppModel>(nullptr, executors);
    // Nothing below may touch this computer: the disk-reading callbacks answer from the sample.
    model->freeSpace = [](const std::string&) { return std::optional<uint64_t>(); };
    model->trashNames = [] { return std::set<std::string>(); };
    model->volumeSource = [] { return Tarnwick::SampleTrees::volumes(); };
    model->homePath = std::string(Tarnwick::SampleTrees::rootPath());
    // With onboarding marked complete, open() does not run the onboarding step unless the welcome
    // was asked for.
    model->changeSettings([](AppSettings& settings) { settings.onboardingCompleted = true; });

    Tarnwick::ScanResult result = sampleScan(incomplete);
    model->reviewTray().useSampleServices(result.tree);
    const auto scannedAt = result.scannedAt;
    // The clock stands still at two minutes after the scan, so an age worked out from it is the
    // same on each run. The time is captured by value because result is local to this function.
    model->clock = [scannedAt] { return scannedAt + 120s; };

    model->setOverviewCards(sampleOverviewCards());
    model->setCouldFree(sampleCouldFree);
    model->setCouldFreeKnown(true);
    model->setPhotosEstimate(PhotosEstimate{samplePhotosBytes, tr("Videos 34 GB \u00b7 Photos 17 GB")});
    // One generation is read here and put on every row below; a row with another number would not
    // count as part of this scan.
    const uint64_t generation = result.tree->generation();
    std::map<InsightKind, std::vector<InsightRow>> rows;
    std::map<InsightKind, SharedRows> shared;
    for (InsightKind kind : allInsightKinds) {
        rows[kind] = sampleInsightRows(kind);
        stamp(rows[kind], generation);
        // The shared copy is made after stamping, so it carries the generation. The plain rows are
        // kept as well, because sampleTotals sums them later.
        shared[kind] = sharedRows(rows[kind]);
        model->setInsightRows(shared);
    }
    model->setDuplicateGroups(stamped(sampleDuplicateGroups(), generation));
    model->setPossibleDuplicates(stamped(samplePossibleDuplicates(), generation));
    model->setClutterGroups(sharedGroups(stamped(sampleClutterGroups(), generation)));
    // The index is built right here on the calling thread, not through requestNameIndex, so it is
    // ready when the model is returned.
    model->setNameIndex(model->nameIndexBuilder(result.tree));
    model->setInsightTotals(sampleTotals(rows));

    const std::shared_ptr<const Tarnwick::ScanTree> tree = result.tree;
    ScanMap scans;
    // The map gets a copy of the result, which leaves the original usable for the saved-scan
    // summaries below. The key is the same root that is made active next.
    scans.emplace(Tarnwick::ScanRoot::startupDisk(), result);
    model->setScans(std::move(scans));
    model->setActiveRoot(Tarnwick::ScanRoot::startupDisk());
    if (twoScans) model->setSavedScans(sampleSavedScans(result));
    model->setVolumes(Tarnwick::SampleTrees::volumes());
    model->setCloud(Tarnwick::CloudSummary::summaries(Tarnwick::SampleTrees::cloudLocations(), *tree));
    return model;
}

} // namespace Sondrel
