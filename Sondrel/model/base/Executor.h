#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include <QObject>
#include <QPointer>

// Threads of the application. Slow work runs on a ThreadPoolExecutor (userInitiated for what the user
// waits for, utility for background chores), results come back through a GuiExecutor, and tests pass
// ManualExecutors to run jobs in the order they choose. A model takes the executors it needs as
// references; they must outlive every job given to them, including jobs that hand work on to them.
//
// A result is applied only while it is still wanted: runThenApply drops it when the receiver is gone,
// and the apply step compares its request number (RequestCounter) and tree generation with the current
// ones before it changes anything.
namespace Sondrel {

class Executor {
public:
    using Job = std::move_only_function<void()>;

    virtual ~Executor() = default;
    // Queues `job`; it runs later, never inside this call.
    virtual void run(Job job) = 0;
};

// Runs `work` on `background`, then `apply` with its result on `gui`, unless `receiver` has been
// destroyed by then. `apply` takes the result by value (nothing when `work` returns void).
template <typename Work, typename Apply>
void runThenApply(Executor& background, Executor& gui, QObject* receiver, Work work, Apply apply) {
    background.run([&gui, guard = QPointer<QObject>(receiver), work = std::move(work),
                    apply = std::move(apply)]() mutable {
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            std::invoke(work);
            gui.run([guard = std::move(guard), apply = std::move(apply)]() mutable {
                if (guard) std::invoke(apply);
            });
        } else {
            auto result = std::invoke(work);
            gui.run([guard = std::move(guard), apply = std::move(apply), result = std::move(result)]() mutable {
                if (guard) std::invoke(apply, std::move(result));
            });
        }
    });
}

} // namespace Sondrel
