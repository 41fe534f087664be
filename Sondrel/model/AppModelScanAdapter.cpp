/*
 * Passes the scan code's questions and changes on to the application model and holds no scan data
 * of its own here. Changes go to the model's store, request number, problem, screen and shown
 * scan; answers come from its settings, volumes and active scan. Each call checks for the model
 * first: without one, changes do nothing and answers are neutral, such as an empty list or "other"
 * for the screen.
 */
#include "Sondrel/model/AppModelScanAdapter.h"

#include "Sondrel/insights/DisplayText.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/reports/DiagnosticsLog.h"

namespace Sondrel {

void AppModelScanAdapter::setScanStore(std::shared_ptr<const Tarnwick::ScanStore> store) {
    if (model_) model_->scanStore = std::move(store);
}

void AppModelScanAdapter::advanceOpenRequest() {
    // A saved scan that is still loading compares this number when it arrives, so raising it makes
    // openSavedScan drop that result.
    if (model_) ++model_->openRequest;
}

void AppModelScanAdapter::setScanProblem(std::optional<EmptyStateKind> problem) {
    if (model_) model_->setScanProblem(problem);
}

ScanCoordinatorModel::Screen AppModelScanAdapter::screen() const {
    if (!model_) return Screen::other;
    // Only two screens are told apart; the overview, like the rest, counts as other.
    switch (model_->destination().kind()) {
    case Destination::Case::scanning: return Screen::scanning;
    case Destination::Case::explore: return Screen::explore;
    default: return Screen::other;
    }
}

void AppModelScanAdapter::showScanning() {
    if (model_) model_->setDestination(Destination::scanning());
}

void AppModelScanAdapter::showOverview() {
    if (model_) model_->setDestination(Destination::overview());
}

void AppModelScanAdapter::showExplore(std::optional<std::string> path) {
    if (model_) model_->setDestination(Destination::explore(std::move(path)));
}

bool AppModelScanAdapter::useBinaryUnits() const { return model_ && model_->settings().useBinaryUnits; }

std::vector<std::string> AppModelScanAdapter::exclusions() const {
    return model_ ? model_->settings().exclusions : std::vector<std::string>();
}

std::vector<Tarnwick::VolumeInfo> AppModelScanAdapter::volumes() const {
    return model_ ? model_->volumes() : std::vector<Tarnwick::VolumeInfo>();
}

std::optional<Tarnwick::ScanResult> AppModelScanAdapter::activeScan() const {
    return model_ ? model_->activeScan() : std::nullopt;
}

bool AppModelScanAdapter::isOnNetworkVolume(const std::string& path) const {
    return model_ && model_->isOnNetworkVolume(path);
}

Tarnwick::ScanRoot AppModelScanAdapter::resolvedRoot(const Tarnwick::ScanRoot& root) const {
    // Without a model the root comes back as it was given, just as the model does for a volume
    // that isn't mounted.
    return model_ ? model_->resolvedRoot(root) : root;
}

QString AppModelScanAdapter::startupDiskName() const {
    return model_ ? displayText(model_->startupDiskName()) : QString();
}

void AppModelScanAdapter::adoptScanResult(const Tarnwick::ScanResult& result, bool fresh) {
    if (model_) model_->adoptScanResult(result, fresh);
}

void AppModelScanAdapter::loadSavedScans() {
    if (model_) model_->loadSavedScans();
}

void AppModelScanAdapter::requestNameIndex(std::shared_ptr<const Tarnwick::ScanTree> tree) {
    // The model indexes only the tree of the scan it shows, so the result has to be adopted before
    // this call or the request is skipped.
    if (model_) model_->requestNameIndex(std::move(tree));
}

DiagnosticsLog& AppModelScanAdapter::diagnostics() {
    // The caller gets a usable log in each case: the disabled one stands in when the model or its
    // log is missing.
    return model_ && model_->diagnostics ? *model_->diagnostics : DiagnosticsLog::disabled();
}

} // namespace Sondrel
