/*
 * Puts the sample-data Overview together from fixed values, without scanning anything. model takes
 * its scan from result, the cloud summaries from cloud and the Photos figure from photos, and
 * gives them with the sample cards to one new view model.
 */
#include "Sondrel/overview/SampleOverview.h"

#include <QCoreApplication>

#include "Sondrel/overview/SampleContent.h"
#include "Tarnwick/support/samples/SampleTrees.h"

namespace Sondrel::SampleOverview {

Tarnwick::ScanResult result(bool incomplete) {
    Tarnwick::ScanResult made = Tarnwick::SampleTrees::sampleResult();
    made.root = Tarnwick::ScanRoot::startupDisk();
    made.volumeUsedBytes = 612'000'000'000;
    made.completed = !incomplete;
    if (incomplete) {
        const std::string home(Tarnwick::SampleTrees::rootPath());
        made.issues = {{home + "/Library/Mail", Tarnwick::ListingError::permissionDenied()},
                       {home + "/Library/Safari", Tarnwick::ListingError::permissionDenied()}};
    }
    return made;
}

std::vector<Tarnwick::CloudSummary> cloud() {
    const Tarnwick::ScanResult sample = Tarnwick::SampleTrees::sampleResult();
    // The tree is reached through the named local sample, which keeps it alive while the summaries
    // are worked out.
    return Tarnwick::CloudSummary::summaries(Tarnwick::SampleTrees::cloudLocations(), *sample.tree);
}

PhotosEstimate photos() {
    return {51'000'000'000, QCoreApplication::translate("SampleOverview", "Videos 34 GB · Photos 17 GB")};
}

std::chrono::system_clock::time_point now() {
    return Tarnwick::SampleTrees::sampleDate() + std::chrono::seconds(120);
}

std::unique_ptr<OverviewViewModel> model(bool incomplete, bool binary) {
    const Tarnwick::ScanResult sample = result(incomplete);
    // The last argument is counted from the scan's own date and not from the system clock, so the
    // age is 120 seconds on every run.
    return std::make_unique<OverviewViewModel>(sample, Tarnwick::SampleTrees::volumes().front(), sampleOverviewCards(),
                                               48'600'000'000, 0, true, cloud(),
                                               std::string(Tarnwick::SampleTrees::rootPath()), photos(), binary,
                                               sample.scannedAt + std::chrono::seconds(120));
}

} // namespace Sondrel::SampleOverview
