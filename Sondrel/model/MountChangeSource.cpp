#include "Sondrel/model/MountChangeSource.h"

#include <array>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace Sondrel {

namespace {

class MountInfoWatcher final : public MountChangeSource {
public:
    explicit MountInfoWatcher(int descriptor)
        : descriptor_(descriptor), notifier_(descriptor, QSocketNotifier::Exception) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] {
            drain();
            emit changed();
        });
        drain();
    }
    ~MountInfoWatcher() override { ::close(descriptor_); }

private:
    // The kernel keeps the file flagged until it is read again from the start.
    void drain() {
        std::array<char, 65536> buffer{};
        ::lseek(descriptor_, 0, SEEK_SET);
        while (::read(descriptor_, buffer.data(), buffer.size()) > 0) {}
    }

    int descriptor_;
    QSocketNotifier notifier_;
};

} // namespace

MountChangeSource::~MountChangeSource() = default;

std::shared_ptr<MountChangeSource> MountChangeSource::system() {
    const int descriptor = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    return std::make_shared<MountInfoWatcher>(descriptor);
}

} // namespace Sondrel
