#pragma once

#include <memory>
#include <vector>

#include "Sondrel/overview/OverviewViewModel.h"
#include "Tarnwick/cloud/CloudSummary.h"
#include "Tarnwick/scan/ScanResult.h"

// The Overview of the sample-data mode as the sample model shows it: the sample scan of the startup
// disk two minutes old, 612 GB used, about 48.6 GB to free, the sample cards, cloud drive and Photos
// estimate. The window falls back to it while it runs without an application model.
namespace Sondrel::SampleOverview {

// The sample scan as the startup disk's: 612 GB used; when incomplete, the mail and browser folders
// refused.
Tarnwick::ScanResult result(bool incomplete);
std::vector<Tarnwick::CloudSummary> cloud();
PhotosEstimate photos();
std::unique_ptr<OverviewViewModel> model(bool incomplete, bool binary = false);
// The sample clock: the scan's date plus two minutes, however long the program runs.
std::chrono::system_clock::time_point now();

} // namespace Sondrel::SampleOverview
