#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QPromise>

#include "Sondrel/model/base/Executor.h"

namespace Sondrel {

// Runs `operation` on `executor` and gives its value through the returned future. The operation gets a
// stop token of its own that stops when `caller` stops, before or while it runs; it decides itself
// whether to look at it, and whatever it returns is delivered all the same.
template <typename Operation>
auto runDetached(Executor& executor, std::stop_token caller, Operation operation)
    -> QFuture<std::invoke_result_t<Operation&, std::stop_token>> {
    using Value = std::invoke_result_t<Operation&, std::stop_token>;
    struct Shared {
        QPromise<Value> promise;
        std::stop_source stop;
        std::optional<std::stop_callback<std::function<void()>>> follow;
    };
    auto shared = std::make_shared<Shared>();
    shared->promise.start();
    QFuture<Value> future = shared->promise.future();
    // Holds only the source, so that the callback never keeps the whole run alive.
    shared->follow.emplace(std::move(caller), [stop = shared->stop]() mutable { stop.request_stop(); });
    executor.run([shared, operation = std::move(operation)]() mutable {
        if constexpr (std::is_void_v<Value>) {
            std::invoke(operation, shared->stop.get_token());
        } else {
            shared->promise.addResult(std::invoke(operation, shared->stop.get_token()));
        }
        shared->follow.reset();
        shared->promise.finish();
    });
    return future;
}

} // namespace Sondrel
