/*
 * Watches the mount table through a socket notifier and passes changes on to a callback. An event
 * first reads the table to its end, which lowers the kernel's signal, then goes through changed(),
 * whose queued call runs the callback from the event loop.
 */
#include "Sondrel/shell/system/MountWatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <QMetaObject>
#include <QSocketNotifier>

namespace Sondrel {

MountWatcher::MountWatcher(std::function<void()> onChange, QObject* parent, const std::string& mountTable)
    : QObject(parent), onChange_(std::move(onChange)) {
    fd_ = ::open(mountTable.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // The event stays raised until the table is read again from its start.
        char buffer[4096];
        ::lseek(fd_, 0, SEEK_SET);
        while (::read(fd_, buffer, sizeof buffer) > 0) {
        }
        changed();
    });
}

MountWatcher::~MountWatcher() {
    // The notifier goes before its descriptor is closed, or it would be left watching a closed
    // number.
    delete notifier_;
    if (fd_ >= 0) ::close(fd_);
}

void MountWatcher::changed() {
    if (queued_) return;
    queued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the callback runs, so that a change reported from within it queues
        // another call.
        queued_ = false;
        if (onChange_) onChange_();
    }, Qt::QueuedConnection);
}

} // namespace Sondrel
