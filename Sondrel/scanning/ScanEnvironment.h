#pragma once

#include <expected>
#include <functional>
#include <memory>

#include "Tarnwick/scan/DirectoryLister.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/scan/MountTable.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/store/ScanStore.h"

namespace Sondrel {

// What the scan coordinator needs from outside: how folders are listed, where the mounts are, the
// guard against downloading cloud files, and how a finished scan is saved.
struct ScanEnvironment {
    std::shared_ptr<const Tarnwick::DirectoryLister> lister;
    std::shared_ptr<const Tarnwick::MountTable> mounts;
    std::function<std::expected<void, Tarnwick::MaterializationGuardError>()> installGuard;
    std::function<void(const Tarnwick::ScanStore& store, const Tarnwick::ScanResult& result)> save;

    // The running system's: the standard lister, the system mount table, the system guard, and a
    // save whose failure the store logs itself.
    static ScanEnvironment system();
};

} // namespace Sondrel
