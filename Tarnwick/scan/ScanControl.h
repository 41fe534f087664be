#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Tarnwick {

// The switch through which pause, resume and cancel reach a running scan. Observers are called
// after the lock is released, on the calling thread, so an observer may take other locks (the
// engine's observer takes the engine's lock and wakes its threads).
class ScanControl final {
public:
    using Observer = std::function<void()>;

    ScanControl() = default;
    ScanControl(const ScanControl&) = delete;
    ScanControl& operator=(const ScanControl&) = delete;

    // Every call notifies, whether or not the value changed.
    void setPaused(bool paused);
    void pause() { setPaused(true); }
    void resume() { setPaused(false); }
    // Once cancelled, always cancelled.
    void cancel();

    bool isPaused() const;
    bool isCancelled() const;

    // Observers are only ever added; one added while another thread notifies is called by that
    // notification only if it was added before the list was copied.
    void addObserver(Observer observer);

private:
    void notify(std::vector<Observer> observers) const;

    mutable std::mutex lock_;
    // Written under the lock, read without it: workers ask for every folder they list.
    std::atomic<bool> paused_ = false;
    std::atomic<bool> cancelled_ = false;
    std::vector<Observer> observers_;
};

} // namespace Tarnwick
