/*
 * Turns a MountWatcher's callback into the changed() signal of a QObject that callers can share;
 * system() gives a null pointer instead when the watcher is not watching after construction.
 */
#include "Sondrel/model/MountChangeSource.h"

#include "Sondrel/shell/system/MountWatcher.h"

namespace Sondrel {

namespace {

class SystemMountChanges final : public MountChangeSource {
public:
    SystemMountChanges() : watcher_([this] { emit changed(); }, this) {}
    bool isWatching() const { return watcher_.isWatching(); }

private:
    MountWatcher watcher_;
};

} // namespace

MountChangeSource::~MountChangeSource() = default;

std::shared_ptr<MountChangeSource> MountChangeSource::system() {
    auto source = std::make_shared<SystemMountChanges>();
    if (!source->isWatching()) return nullptr;
    return source;
}

} // namespace Sondrel
