#pragma once

#include <memory>

#include <QObject>

namespace Sondrel {

// Tells when the mount table changed: a drive was plugged in, mounted or ejected.
class MountChangeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~MountChangeSource() override;

    // Watches /proc/self/mountinfo, which the kernel flags with POLLPRI on every change; nothing
    // when it cannot be opened.
    static std::shared_ptr<MountChangeSource> system();

signals:
    void changed();
};

} // namespace Sondrel
