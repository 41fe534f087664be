#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "Sondrel/model/base/PlatformWording.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Sondrel/tray/BinMoved.h"
#include "Sondrel/tray/BinSkip.h"
#include "Sondrel/tray/TrayWarning.h"

namespace Sondrel {

// The title and message of one of the move's questions.
struct BinPromptText {
    QString title;
    QString message;

    bool operator==(const BinPromptText&) const = default;
};

// An item the user agreed to move, as the plan saw it.
struct PlannedItem {
    std::string path;
    Tarnwick::FileIdentity identity;
    bool operator==(const PlannedItem&) const = default;
};

// What a move to the Bin would do, worked out from the scan before the user confirms it.
struct BinPlan {
    std::vector<std::string> names;         // of the items that would move, in target order (exact bytes)
    int inside = 0;                         // targets not listed: they lie inside a folder that would move
    uint64_t total = 0;                     // bytes the accepted items free on this computer
    std::vector<std::string> mayFreeLittle; // accepted items that may share storage with other files
    bool synced = false;                    // an accepted item is in a synced folder
    std::vector<TrayWarning> warnings;      // the tray's warnings that concern this move
    std::vector<BinSkip> leftOut;           // targets left where they are, in target order
    std::vector<PlannedItem> accepted;      // the items that would move: the move moves only these

    // The confirmation's texts, for a plan whose `names` is not empty. Names are shown through
    // displayText, one to a line, so that none can fake a line of the message.
    BinPromptText confirmationText(bool useBinaryUnits, const PlatformWording& wording = PlatformWording::linux()) const;

    bool operator==(const BinPlan&) const = default;
};

// The report after a move. `alsoRemoved`: tray items taken out because they lay inside a moved folder;
// `rescanning`: the folders they were in are being rescanned.
BinPromptText moveReportText(const std::vector<BinMoved>& moved, int alsoRemoved, const std::vector<BinSkip>& skipped,
                             uint64_t freed, bool useBinaryUnits, bool rescanning,
                             const PlatformWording& wording = PlatformWording::linux());

} // namespace Sondrel
