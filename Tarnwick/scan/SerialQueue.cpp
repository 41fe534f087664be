/*
 * Runs posted jobs on one worker thread: posting appends to a deque under a lock and wakes the
 * worker, and destruction sets a stop flag that the worker heeds only once the deque is empty.
 */
#include "Tarnwick/scan/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "Tarnwick/platform/ThreadName.h"

namespace Tarnwick {

struct SerialQueue::State {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool stopping = false;
};

SerialQueue::SerialQueue(std::string threadName) : state_(std::make_shared<State>()) {
    // The worker holds its own reference to the state, because after a detach it still locks and
    // reads it when the queue object is gone.
    thread_ = std::thread([state = state_, name = std::move(threadName)] {
        nameCurrentThread(name);
        std::unique_lock lock(state->lock);
        while (true) {
            state->changed.wait(lock, [&] { return !state->jobs.empty() || state->stopping; });
            if (state->jobs.empty()) return;
            Job job = std::move(state->jobs.front());
            state->jobs.pop_front();
            // Unlocked while the job runs, so that a job can itself post without deadlock.
            lock.unlock();
            job();
            job = nullptr; // what the job held is released before the next one runs
            lock.lock();
        }
    });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard guard(state_->lock);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    // A thread cannot join itself, so a queue destroyed from within a job detaches.
    if (isCurrent()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void SerialQueue::post(Job job) {
    {
        std::lock_guard guard(state_->lock);
        state_->jobs.push_back(std::move(job));
    }
    state_->changed.notify_one();
}

} // namespace Tarnwick
