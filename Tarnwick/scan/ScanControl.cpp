/*
 * Holds the pause and cancel flags and prompts the registered observers, which get no value and
 * must read the flags themselves.
 */
#include "Tarnwick/scan/ScanControl.h"

namespace Tarnwick {

void ScanControl::setPaused(bool paused) {
    std::vector<Observer> copy;
    {
        std::lock_guard guard(lock_);
        // Set before any observer is called, so one that asks isPaused sees this call's value or a
        // later one.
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

bool ScanControl::isPaused() const { return paused_.load(); }

bool ScanControl::isCancelled() const { return cancelled_.load(); }

void ScanControl::addObserver(Observer observer) {
    std::lock_guard guard(lock_);
    observers_.push_back(std::move(observer));
}

void ScanControl::notify(std::vector<Observer> observers) const {
    for (const Observer& observer : observers) observer();
}

} // namespace Tarnwick
