#include "Sondrel/scanning/ScanCoordinator.h"

#include "Sondrel/model/AppModel.h"

namespace Sondrel {

ScanCoordinator::ScanCoordinator(AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store,
                                 ScanEnvironment environment)
    : model_(model), store_(std::move(store)), environment_(std::move(environment)) {
    if (model_) model_->scanStore = store_;
}

ScanCoordinator::~ScanCoordinator() = default;

std::shared_ptr<ScanCoordinator> ScanCoordinator::makeSystem(AppModel*, std::shared_ptr<const Tarnwick::ScanStore>,
                                                             ScanEnvironment) {
    return nullptr;
}

const std::optional<Tarnwick::ScanRoot>& ScanCoordinator::running() const {
    observation.access(Property::running);
    return running_;
}

const std::optional<std::string>& ScanCoordinator::rescanning() const {
    observation.access(Property::rescanning);
    return rescanning_;
}

bool ScanCoordinator::scanningDisabled() const {
    observation.access(Property::scanningDisabled);
    return scanningDisabled_;
}

ScanningViewModel* ScanCoordinator::screen() const {
    observation.access(Property::screen);
    return screen_.get();
}

const std::optional<Tarnwick::ScanRoot>& ScanCoordinator::lastRoot() const {
    observation.access(Property::lastRoot);
    return lastRoot_;
}

void ScanCoordinator::requestScan(const Tarnwick::ScanRoot&) {}

void ScanCoordinator::rescanFolder(const std::string&, bool) {}

bool ScanCoordinator::isScanning() const { return running().has_value() || rescanning().has_value(); }

void ScanCoordinator::shutDown() { shutDown_ = true; }

void ScanCoordinator::setRunning(std::optional<Tarnwick::ScanRoot> root) {
    observation.storeOnChange(running_, std::move(root), Property::running);
}

void ScanCoordinator::setRescanning(std::optional<std::string> path) {
    observation.storeOnChange(rescanning_, std::move(path), Property::rescanning);
}

void ScanCoordinator::setScanningDisabled(bool disabled) {
    observation.storeOnChange(scanningDisabled_, disabled, Property::scanningDisabled);
}

void ScanCoordinator::setScreen(std::shared_ptr<ScanningViewModel> screen) {
    observation.storeEveryStore(screen_, std::move(screen), Property::screen);
}

void ScanCoordinator::setLastRoot(std::optional<Tarnwick::ScanRoot> root) {
    observation.storeOnChange(lastRoot_, std::move(root), Property::lastRoot);
}

} // namespace Sondrel
