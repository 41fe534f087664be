/*
 * Fills in the two platform tables: one with three folder names, the other empty with no grant.
 */
#include "Ellesmoor/GuardedFolderTable.h"

namespace Ellesmoor {

GuardedFolderTable GuardedFolderTable::macOS() {
    return GuardedFolderTable{true, "/Library/", {"Safari", "Mail", "Messages"}};
}

GuardedFolderTable GuardedFolderTable::forLinux() { return GuardedFolderTable{false, "", {}}; }

} // namespace Ellesmoor
