#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/scan/VolumeCatalog.h"

namespace Sondrel {

// Reads the size and free space of network mounts, each within a time limit. A server that does not
// answer holds statvfs in the kernel for minutes and no signal frees it, so each read runs on a thread
// of its own that is left behind when the limit passes; a mount whose earlier read is still held is
// not read again until that read returns. Safe on any thread; `read` blocks up to the limit.
class NetworkCapacityProbe {
public:
    using Capacity = Tarnwick::VolumeCatalog::Capacity;
    // statvfs of a mount point; nothing when it fails. Runs on a thread of its own.
    using Reader = std::function<std::optional<Capacity>(const std::string& path)>;

    static constexpr std::chrono::milliseconds standardLimit{5000};

    explicit NetworkCapacityProbe(Reader reader = Tarnwick::VolumeCatalog::Sources::system().capacity,
                                  std::chrono::milliseconds limit = standardLimit);

    // The capacities read in time, by mount point; the others are left out.
    std::map<std::string, Capacity> read(const std::vector<std::string>& paths) const;

    // Reads still held past their limit.
    std::size_t heldCount() const;

private:
    struct Held;

    Reader reader_;
    std::chrono::milliseconds limit_;
    std::shared_ptr<Held> held_;
};

} // namespace Sondrel
