#pragma once

#include <cerrno>

namespace Tarnwick {

// Calls `call` again while it fails (a negative result) with EINTR, at most 8 more times; a ninth
// interruption in a row is returned as the failure it is.
template <class Call>
auto retryingInterrupts(Call&& call) {
    constexpr int retries = 8;
    auto result = call();
    for (int attempt = 0; attempt < retries && result < 0 && errno == EINTR; ++attempt) result = call();
    return result;
}

} // namespace Tarnwick
