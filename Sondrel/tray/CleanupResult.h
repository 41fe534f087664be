#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/tray/TrayItem.h"

namespace Sondrel {

// One reason why what was freed can fall short of the tray's estimate.
struct CleanupGapReason {
    enum class Kind : uint8_t { stillInTrash, heldBySnapshots, sharedStorage, nothingRemoved };

    Kind kind = Kind::nothingRemoved;
    uint64_t bytes = 0; // stillInTrash only

    static CleanupGapReason stillInTrash(uint64_t bytes) { return {Kind::stillInTrash, bytes}; }
    static CleanupGapReason of(Kind kind) { return {kind, 0}; }

    // `keepsSnapshots`: whether the cleaned-up file system keeps snapshots, which names what holds the space.
    QString text(bool useBinaryUnits, const PlatformWording& wording, bool keepsSnapshots) const;

    bool operator==(const CleanupGapReason&) const = default;
};

// What "Did It Work?" found after the user cleaned up by hand.
struct CleanupResult {
    uint64_t estimated = 0;        // the tray's estimate when the check started
    uint64_t freedFromFiles = 0;   // what the removed items occupied, each object once
    int64_t volumeFreeChange = 0;  // free space after less before
    std::vector<CleanupGapReason> reasons;
    // Whether the drive's file system keeps snapshots, which the check cannot see from the items.
    bool keepsSnapshots = false;

    // Pure: the items before and after the rescans, the free space before and after, the Bin's names.
    static CleanupResult compute(const std::vector<TrayItem>& before, uint64_t estimate, const std::vector<TrayItem>& after,
                                 uint64_t freeBefore, uint64_t freeAfter, const std::set<std::string>& trashNames);

    // The reasons' sentences, then "Estimated: ", "Gone from the scanned folders: " and "Free space on
    // the drive: " with their figures.
    QStringList lines(bool useBinaryUnits, const PlatformWording& wording = PlatformWording::linux()) const;

    bool operator==(const CleanupResult&) const = default;
};

// Whether the Bin holds an entry for a removed item of that name: the name itself, or "stem <anything>.ext"
// as the Bin names a second item of one name. Names are compared in canonical form.
bool matchesTrashEntry(std::string_view name, const std::set<std::string>& trashNames);

// Whether no other folder of the set holds `path` (a folder "/" holds every other path).
bool isTopmostFolder(const std::string& path, const std::set<std::string>& folders);

} // namespace Sondrel
