#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <QObject>

// How an observable model is written:
//
//   class ReviewTray : public QObject {
//   public:
//       enum class Property : int { items, estimate };
//       const Items& items() const { observation.access(Property::items); return items_; }
//       void setItems(Items items) { observation.storeOnChange(items_, std::move(items), Property::items); }
//       ObservationRegistrar observation{this};
//   private:
//       Items items_;
//   };
//
// - Every getter calls access(id) first, so that a tracking scope running on this thread records it.
// - Every setter stores by its property's rule: storeOnChange stores an equal value silently,
//   storeEveryStore tells observers on each store (for types without equality). Either takes an
//   optional after-store hook, given the previous value; it runs after observers were told, on every
//   store, equal value or not. A change made in place is a copy, the change, and storeEveryStore.
// - Readers connect to ObservationRegistrar::changed(int id), or read inside
//   withObservationTracking(read, onChange): onChange runs once, at the first change of anything
//   `read` accessed. Views use ObservedRefresh, which re-arms and runs one refresh per event-loop turn.
// Everything here belongs to the thread the model lives on (the GUI thread); nothing is locked.
namespace Sondrel {

namespace detail {
struct ObservationTracking;
}

// Does nothing after a store: the default of the store functions.
struct NoAfterStore {
    template <typename T>
    void operator()(const T&) const {}
};

class ObservationRegistrar : public QObject {
    Q_OBJECT

public:
    // `owner` is the observable object; the registrar is its child and lives on its thread.
    explicit ObservationRegistrar(QObject* owner);
    ~ObservationRegistrar() override;

    template <typename Id>
    void access(Id id) const {
        accessId(static_cast<int>(id));
    }

    // Tells observers that the property changed, as a store does.
    template <typename Id>
    void notify(Id id) {
        notifyId(static_cast<int>(id));
    }

    // Stores `value`; tells observers only when it differs from the old value. Returns whether it did.
    template <typename T, typename U, typename Id, typename AfterStore = NoAfterStore>
    bool storeOnChange(T& field, U&& value, Id id, AfterStore&& afterStore = {}) {
        const T previous = std::exchange(field, std::forward<U>(value));
        const bool changed = !(previous == field);
        if (changed) notify(id);
        std::invoke(afterStore, previous);
        return changed;
    }

    // Stores `value` and tells observers, whatever the old value was.
    template <typename T, typename U, typename Id, typename AfterStore = NoAfterStore>
    void storeEveryStore(T& field, U&& value, Id id, AfterStore&& afterStore = {}) {
        const T previous = std::exchange(field, std::forward<U>(value));
        notify(id);
        std::invoke(afterStore, previous);
    }

signals:
    void changed(int id);

private:
    friend struct detail::ObservationTracking;

    struct Observer {
        int id = 0;
        std::shared_ptr<detail::ObservationTracking> tracking;
    };

    void accessId(int id) const;
    void notifyId(int id);
    void forget(const detail::ObservationTracking* tracking);

    // One-shot trackings waiting for a property of this object; added by access() inside a scope.
    mutable std::vector<Observer> observers_;
};

namespace detail {

// Makes `tracking` the thread's current scope for its lifetime (scopes nest; the innermost records).
class ObservationScope {
public:
    explicit ObservationScope(std::function<void()> onChange);
    ~ObservationScope();
    ObservationScope(const ObservationScope&) = delete;
    ObservationScope& operator=(const ObservationScope&) = delete;

private:
    std::shared_ptr<ObservationTracking> tracking_;
    ObservationTracking* outer_ = nullptr;
};

} // namespace detail

// Runs `read`, recording every observed property it accesses, and returns its result. `onChange` runs
// once, right after the first later store that tells observers of one of those properties; further
// changes call nothing until the caller tracks again.
template <typename Read>
decltype(auto) withObservationTracking(Read&& read, std::function<void()> onChange) {
    detail::ObservationScope scope(std::move(onChange));
    return std::invoke(std::forward<Read>(read));
}

} // namespace Sondrel
