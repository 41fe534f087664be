#include "Tarnwick/platform/IoPolicy.h"

#include <atomic>
#include <cerrno>

namespace Tarnwick {

namespace {

// The policy is a property of the process, as the system's own is.
std::atomic<int>& processMaterializationPolicy() {
    static std::atomic<int> policy = 0; // the default: materialise on access
    return policy;
}

} // namespace

IoPolicy IoPolicy::system() {
    return IoPolicy{
        .set =
            [](int type, int scope, int policy) {
                if (type != materializeDatalessFiles || scope != processScope) {
                    errno = EINVAL;
                    return -1;
                }
                processMaterializationPolicy().store(policy);
                return 0;
            },
        .get =
            [](int type, int scope) {
                if (type != materializeDatalessFiles || scope != processScope) {
                    errno = EINVAL;
                    return -1;
                }
                return processMaterializationPolicy().load();
            },
    };
}

} // namespace Tarnwick
