#include "Sondrel/scanning/ScanEnvironment.h"

#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/SystemMountTable.h"

namespace Sondrel {

ScanEnvironment ScanEnvironment::system() {
    return {
        .lister = Tarnwick::AdaptiveLister::standard(),
        .mounts = std::make_shared<Tarnwick::SystemMountTable>(),
        .installGuard = [] { return Tarnwick::MaterializationGuard::install(); },
        .save = [](const Tarnwick::ScanStore& store, const Tarnwick::ScanResult& result) { store.saveOrLog(result); },
    };
}

} // namespace Sondrel
