#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLocale>
#include <QString>

#include "Sondrel/insights/DuplicateCopyDisplay.h"
#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Sondrel/model/base/ByteCountWords.h"
#include "Sondrel/model/base/PlatformWording.h"

namespace Sondrel {

// The ready-made texts of one duplicate group's card: made off the GUI thread with the screen's
// sections, so that drawing a card only lays texts out.
struct DuplicateGroupDisplay {
    std::string id;
    std::string name;
    QString summary;
    std::optional<QString> freed;  // verified groups only
    std::optional<QString> note;   // shared storage, synced copies; none when nothing to warn about
    std::vector<DuplicateCopyDisplay> copies;

    bool operator==(const DuplicateGroupDisplay&) const = default;

    // The translated texts the cards are made from, looked up once for a whole list.
    struct Texts {
        QString summary;          // %L1 copies, %2 each
        QString differentNames;   // the same, for differently named copies
        QString freed;            // %1
        QString sharedStorage;
        QString syncedCopy;
        ByteCountWords sizes; // its locale writes the counts too

        static Texts current(const PlatformWording& wording = PlatformWording::linux());
    };

    // Pure: any thread. The first copy of a verified group is the one suggested to keep; the finder
    // put the best copy to keep first.
    static DuplicateGroupDisplay make(const DuplicateGroupRow& group, bool binary,
                                      const PlatformWording& wording = PlatformWording::linux());
    static DuplicateGroupDisplay make(const DuplicateGroupRow& group, bool binary, const Texts& texts);
    // The same, the copies sharing the group's storage (whatever keeps `group` alive) instead of copying it.
    static DuplicateGroupDisplay make(const std::shared_ptr<const DuplicateGroupRow>& group, bool binary,
                                      const Texts& texts);
    static std::optional<QString> noteFor(const DuplicateGroupRow& group,
                                          const PlatformWording& wording = PlatformWording::linux());
    static std::optional<QString> noteFor(const DuplicateGroupRow& group, const Texts& texts);
};

} // namespace Sondrel
