#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Tarnwick {

// A strand: jobs run one at a time, in the order posted, on one thread of their own.
class SerialQueue {
public:
    using Job = std::function<void()>;

    explicit SerialQueue(std::string threadName);
    // Jobs still queued are run first. When the last job itself destroys the queue, its thread is
    // let go and ends on its own.
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(Job job);
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace Tarnwick
