#pragma once

#include <functional>
#include <string>

#include <QObject>

class QSocketNotifier;

namespace Sondrel {

// Tells when a file system is mounted or unmounted: the kernel marks the mount table file with an
// exception event on every change. Changes in one event-loop turn give one call.
class MountWatcher : public QObject {
    Q_OBJECT

public:
    MountWatcher(std::function<void()> onChange, QObject* parent = nullptr,
                 const std::string& mountTable = "/proc/self/mountinfo");
    ~MountWatcher() override;

    // False when the mount table could not be opened: no drive changes are seen then.
    bool isWatching() const { return notifier_ != nullptr; }
    // Queues one call for this turn; further changes in the same turn add nothing.
    void changed();

private:
    std::function<void()> onChange_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool queued_ = false;
};

} // namespace Sondrel
