/*
 * Carries calls between a scan coordinator and the application model, translating the model's
 * destinations into the few screens the coordinator knows. Changes land directly in the model,
 * where they can set off more work, such as reading the saved list or building a name index. The
 * pointer is tested on each call, because the model may be destroyed between two of them; a read
 * then returns a fallback value.
 */
#include "Sondrel/model/AppModelScanLink.h"

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/reports/DiagnosticsLog.h"

namespace Sondrel {

// Takes no ownership. QPointer becomes null by itself when the model is destroyed, and it needs
// the full AppModel type, which the header only declares.
AppModelScanLink::AppModelScanLink(AppModel* model) : model_(model) {}

AppModelScanLink::~AppModelScanLink() = default;

// May be null, and a pointer kept from here is not cleared when the model goes.
AppModel* AppModelScanLink::model() const { return model_; }

void AppModelScanLink::setScanStore(std::shared_ptr<const Tarnwick::ScanStore> store) {
    // The store does more than save: once it is set, adoptScanResult keeps only the newest adopted
    // scan in memory.
    if (model_) model_->scanStore = std::move(store);
}

void AppModelScanLink::advanceOpenRequest() {
    // Makes a saved scan that is still loading out of date, so it can't take over the screen
    // later.
    if (model_) ++model_->openRequest;
}

void AppModelScanLink::setScanProblem(std::optional<EmptyStateKind> problem) {
    if (model_) model_->setScanProblem(problem);
}

ScanCoordinatorModel::Screen AppModelScanLink::screen() const {
    if (!model_) return Screen::other;
    switch (model_->destination().kind()) {
    case Destination::Case::scanning: return Screen::scanning;
    case Destination::Case::explore: return Screen::explore;
    default: return Screen::other;
    }
}

void AppModelScanLink::showScanning() {
    if (model_) model_->setDestination(Destination::scanning());
}

void AppModelScanLink::showOverview() {
    if (model_) model_->setDestination(Destination::overview());
}

void AppModelScanLink::showExplore(std::optional<std::string> path) {
    if (model_) model_->setDestination(Destination::explore(std::move(path)));
}

bool AppModelScanLink::useBinaryUnits() const { return model_ && model_->settings().useBinaryUnits; }

std::vector<std::string> AppModelScanLink::exclusions() const {
    return model_ ? model_->settings().exclusions : std::vector<std::string>{};
}

std::vector<Tarnwick::VolumeInfo> AppModelScanLink::volumes() const {
    return model_ ? model_->volumes() : std::vector<Tarnwick::VolumeInfo>{};
}

std::optional<Tarnwick::ScanResult> AppModelScanLink::activeScan() const {
    return model_ ? model_->activeScan() : std::nullopt;
}

bool AppModelScanLink::isOnNetworkVolume(const std::string& path) const {
    return model_ && model_->isOnNetworkVolume(path);
}

Tarnwick::ScanRoot AppModelScanLink::resolvedRoot(const Tarnwick::ScanRoot& root) const {
    return model_ ? model_->resolvedRoot(root) : root;
}

QString AppModelScanLink::startupDiskName() const {
    // The fallback is "/" and not an empty string, so there is still a name to show.
    return model_ ? displayText(model_->startupDiskName()) : QStringLiteral("/");
}

void AppModelScanLink::adoptScanResult(const Tarnwick::ScanResult& result, bool fresh) {
    // The flag reaches the insights as the sign that a scan has just ended, as opposed to one
    // loaded from the store.
    if (model_) model_->adoptScanResult(result, fresh);
}

void AppModelScanLink::loadSavedScans() {
    // No callback is passed, so the coordinator isn't told when the list has been read.
    if (model_) model_->loadSavedScans();
}

void AppModelScanLink::requestNameIndex(std::shared_ptr<const Tarnwick::ScanTree> tree) {
    if (model_) model_->requestNameIndex(std::move(tree));
}

DiagnosticsLog& AppModelScanLink::diagnostics() {
    // Two things can be missing, the model and its log; either way the reference returned is
    // valid.
    if (model_ && model_->diagnostics) return *model_->diagnostics;
    return DiagnosticsLog::disabled();
}

} // namespace Sondrel
