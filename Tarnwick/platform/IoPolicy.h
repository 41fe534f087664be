#pragma once

#include <functional>

namespace Tarnwick {

// The process I/O policy calls that keep cloud-only (dataless) files from being downloaded, held
// as values so their failure can be tested. Each follows its system call's contract.
struct IoPolicy {
    static constexpr int materializeDatalessFiles = 3; // policy type
    static constexpr int processScope = 0;
    static constexpr int materializationOff = 1;

    // 0 on success, -1 with errno.
    std::function<int(int type, int scope, int policy)> set;
    // The policy in force, or -1 with errno.
    std::function<int(int type, int scope)> get;

    // Linux has no dataless files, so nothing can be downloaded behind the process's back: the
    // stand-in only remembers the policy set for the process, and setting it always succeeds.
    static IoPolicy system();
};

} // namespace Tarnwick
