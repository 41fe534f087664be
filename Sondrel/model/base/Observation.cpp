/*
 * Links the properties read inside a scope to one callback that runs when the first of them
 * changes. Each recorded read is kept on both sides: the tracking points weakly to the registrar,
 * and the registrar shares ownership of the tracking, which can therefore outlive its scope. A
 * matching notifyId fires the tracking, which takes itself off its registrars before calling back.
 */
#include "Sondrel/model/base/Observation.h"

#include <algorithm>

#include <QPointer>

namespace Sondrel {

namespace detail {

struct ObservationTracking : std::enable_shared_from_this<ObservationTracking> {
    std::function<void()> onChange;
    bool fired = false;
    // What this tracking watches, each (registrar, id) once.
    std::vector<std::pair<QPointer<ObservationRegistrar>, int>> watched;

    bool watches(const ObservationRegistrar* registrar, int id) const {
        return std::ranges::any_of(watched,
                                   [&](const auto& entry) { return entry.first == registrar && entry.second == id; });
    }

    // One change ends the whole tracking: with properties 0 and 1 watched, a store to 0 also drops
    // the entry for 1, so a later store to 1 calls nothing.
    void fire() {
        // A slot of changed(int) that stores again can fire a tracking the outer notifyId has
        // already collected; the second call must then do nothing.
        if (fired) return;
        fired = true;
        // The pointer is null when the registrar was destroyed after the read, and its observer
        // list went with it.
        for (auto& [registrar, id] : watched)
            if (registrar) registrar->forget(this);
        watched.clear();
        auto call = std::move(onChange);
        if (call) call();
    }
};

namespace {
thread_local ObservationTracking* currentTracking = nullptr;
}

ObservationScope::ObservationScope(std::function<void()> onChange)
    : tracking_(std::make_shared<ObservationTracking>()), outer_(currentTracking) {
    tracking_->onChange = std::move(onChange);
    currentTracking = tracking_.get();
}

// Hands recording back to the enclosing scope, or to none. Otherwise the thread would keep
// pointing at a tracking that may be gone.
ObservationScope::~ObservationScope() { currentTracking = outer_; }

} // namespace detail

ObservationRegistrar::ObservationRegistrar(QObject* owner) : QObject(owner) {}

ObservationRegistrar::~ObservationRegistrar() = default;

void ObservationRegistrar::accessId(int id) const {
    detail::ObservationTracking* tracking = detail::currentTracking;
    // Outside a scope a getter costs only this test, and a property read repeatedly in one scope
    // is recorded once.
    if (tracking == nullptr || tracking->fired || tracking->watches(this, id)) return;
    // Recording is bookkeeping, not a change of the observed object.
    auto* self = const_cast<ObservationRegistrar*>(this);
    tracking->watched.emplace_back(self, id);
    observers_.push_back({id, tracking->shared_from_this()});
}

void ObservationRegistrar::notifyId(int id) {
    // Trackings are taken out before anything runs: an onChange may track this object again.
    std::vector<std::shared_ptr<detail::ObservationTracking>> due;
    // These shared copies keep each tracking alive while fire() runs, since forget() drops the
    // references that the registrars hold.
    for (const Observer& observer : observers_)
        if (observer.id == id) due.push_back(observer.tracking);
    emit changed(id);
    for (const auto& tracking : due) tracking->fire();
}

void ObservationRegistrar::forget(const detail::ObservationTracking* tracking) {
    std::erase_if(observers_, [tracking](const Observer& observer) { return observer.tracking.get() == tracking; });
}

} // namespace Sondrel
