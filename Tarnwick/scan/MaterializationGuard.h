#pragma once

#include <cstdint>
#include <expected>

#include "Tarnwick/platform/IoPolicy.h"

namespace Tarnwick {

// The policy call failed; `errorNumber` is its errno.
struct MaterializationGuardError {
    int32_t errorNumber = 0;
    bool operator==(const MaterializationGuardError&) const = default;
};

// Keeps the process from downloading cloud-only files while it examines them. Scanning is
// switched off when it cannot be installed.
struct MaterializationGuard {
    static std::expected<void, MaterializationGuardError> install(const IoPolicy& policy = IoPolicy::system());

    // Whether the process's policy is currently the off policy.
    static bool isInstalled(const IoPolicy& policy = IoPolicy::system());
};

} // namespace Tarnwick
