#pragma once

#include <functional>

#include <QObject>

namespace Sondrel {

// A view's refresh, kept current: refreshNow() runs `refresh` inside observation tracking; the first
// change of anything it read schedules one queued run on the next event-loop turn, so several changes
// in one turn give one refresh. Made with the view as parent, it dies with the view, and a refresh
// queued for a destroyed view never runs.
//
//   ObservedRefresh* refresher = new ObservedRefresh(this, [this] { rebuild(); });
//   refresher->refreshNow();
class ObservedRefresh : public QObject {
    Q_OBJECT

public:
    ObservedRefresh(QObject* parent, std::function<void()> refresh);

    // Runs the refresh now and watches what it reads.
    void refreshNow();
    // Queues one refresh unless one is queued already; also serves plain `changed` connections.
    void schedule();
    bool isScheduled() const { return scheduled_; }

private:
    std::function<void()> refresh_;
    bool scheduled_ = false;
};

} // namespace Sondrel
