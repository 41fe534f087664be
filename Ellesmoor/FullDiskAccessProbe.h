#pragma once

#include <memory>
#include <string>

#include "Ellesmoor/FDAStatus.h"
#include "Ellesmoor/GuardedFolderTable.h"
#include "Tarnwick/scan/DirectoryLister.h"

namespace Ellesmoor {

// Tells whether the guarded folders can be read now. Keeps no answer: every check lists again, so a
// grant made while the application runs is seen at the next check. Safe from any thread the lister
// may be used on; a check blocks for at most one listing per guarded folder.
struct FullDiskAccessProbe {
    std::string homePath; // without a trailing "/"
    std::shared_ptr<const Tarnwick::DirectoryLister> lister;
    GuardedFolderTable folders = GuardedFolderTable::forLinux();

    FDAStatus check() const;
};

} // namespace Ellesmoor
