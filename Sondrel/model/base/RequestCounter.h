#pragma once

#include <cstdint>

namespace Sondrel {

// Numbers the requests of one kind so that only the newest one's result is applied. GUI thread only:
// take a number when asking, compare it when the answer arrives.
class RequestCounter {
public:
    uint64_t next() { return ++latest_; }
    uint64_t latest() const { return latest_; }
    bool isCurrent(uint64_t request) const { return request == latest_; }

private:
    uint64_t latest_ = 0;
};

} // namespace Sondrel
