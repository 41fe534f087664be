#include "Sondrel/model/base/ObservedRefresh.h"

#include <QPointer>

#include "Sondrel/model/base/Observation.h"

namespace Sondrel {

ObservedRefresh::ObservedRefresh(QObject* parent, std::function<void()> refresh)
    : QObject(parent), refresh_(std::move(refresh)) {}

void ObservedRefresh::refreshNow() {
    withObservationTracking(refresh_, [self = QPointer<ObservedRefresh>(this)] {
        if (self) self->schedule();
    });
}

void ObservedRefresh::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    // With this object as context, Qt drops the call when the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            scheduled_ = false;
            refreshNow();
        },
        Qt::QueuedConnection);
}

} // namespace Sondrel
