#include "Tarnwick/scan/ScanControl.h"

namespace Tarnwick {

void ScanControl::setPaused(bool paused) {
    std::vector<Observer> copy;
    {
        std::lock_guard guard(lock_);
        paused_ = paused;
        copy = observers_;
    }
    notify(std::move(copy));
}

void ScanControl::cancel() {
    std::vector<Observer> copy;
    {
        std::lock_guard guard(lock_);
        cancelled_ = true;
        copy = observers_;
    }
    notify(std::move(copy));
}

bool ScanControl::isPaused() const {
    std::lock_guard guard(lock_);
    return paused_;
}

bool ScanControl::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

void ScanControl::addObserver(Observer observer) {
    std::lock_guard guard(lock_);
    observers_.push_back(std::move(observer));
}

void ScanControl::notify(std::vector<Observer> observers) const {
    for (const Observer& observer : observers) observer();
}

} // namespace Tarnwick
