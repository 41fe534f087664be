/*
 * Switches the process-wide materialization policy off and checks it, through the policy object
 * passed in.
 */
#include "Tarnwick/scan/MaterializationGuard.h"

#include <cerrno>

namespace Tarnwick {

std::expected<void, MaterializationGuardError> MaterializationGuard::install(const IoPolicy& policy) {
    // errno is read right after the failing call, before another call can overwrite it.
    if (policy.set(IoPolicy::materializeDatalessFiles, IoPolicy::processScope, IoPolicy::materializationOff) != 0)
        return std::unexpected(MaterializationGuardError{errno});
    return {};
}

bool MaterializationGuard::isInstalled(const IoPolicy& policy) {
    return policy.get(IoPolicy::materializeDatalessFiles, IoPolicy::processScope) == IoPolicy::materializationOff;
}

} // namespace Tarnwick
