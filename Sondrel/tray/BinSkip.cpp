/*
 * Turns the reason an item was left in place into one translated sentence that starts with the
 * item's name. The reason picks the sentence, and some reasons read one more field: the Bin's
 * failure text, the file flag, or the kind of protected thing a folder holds.
 */
#include "Sondrel/tray/BinSkip.h"

#include <QCoreApplication>

#include "Sondrel/model/base/DisplayText.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("BinSkip", text); }

} // namespace

QString BinSkip::text(const PlatformWording& wording) const {
    const QString shown = displayText(name);
    // There is no default label, so compilers that check switches over enums can point out a
    // reason added without a sentence.
    switch (reason) {
    case Reason::cloudOnly:
        return tr("%1: only in the cloud. Moving it would delete it there and free nothing on %2.")
            .arg(shown, wording.thisComputer);
    case Reason::holdsCloudOnly:
        return tr("%1: holds items that are only in the cloud. Moving it would delete them there.").arg(shown);
    case Reason::needsRescan: return tr("%1: Velorin can't see inside it without a scan. Rescan, then try again.").arg(shown);
    case Reason::couldntLookInside:
        return tr("%1: the scan couldn't read all of it, so Velorin can't check what it holds.").arg(shown);
    case Reason::protectedFolder:
        return isFile ? tr("%1: a file Velorin never moves.").arg(shown) : tr("%1: a folder Velorin never moves.").arg(shown);
    case Reason::gone: return tr("%1: no longer there.").arg(shown);
    case Reason::changed: return tr("%1: changed since the scan. Rescan, then try again.").arg(shown);
    // Name and failure are filled in by one arg call, so a "%2" within the name stays as text
    // instead of taking in the failure.
    case Reason::failed: return tr("%1: couldn't be moved. %2").arg(shown, failure);
    case Reason::holdsProtected:
        switch (held) {
        case Held::home: return tr("%1: holds your home folder, which Velorin never moves.").arg(shown);
        case Held::userFolder:
            return tr("%1: holds your %2 folder, which Velorin never moves.").arg(shown, displayText(heldName));
        case Held::bin: return tr("%1: holds the Bin, which Velorin never moves.").arg(shown);
        case Held::appFolder: return tr("%1: holds the folder where Velorin keeps its own files, which it never moves.").arg(shown);
        case Held::accountHome: return tr("%1: holds another account's home folder, which Velorin never moves.").arg(shown);
        case Held::system: return tr("%1: holds a system folder, which Velorin never moves.").arg(shown);
        }
        // Reached only if held has a value outside its enum; without it, control would run on into
        // the mounted-drive sentence.
        return {};
    case Reason::holdsDrive: return tr("%1: holds a mounted drive, which Velorin never moves.").arg(shown);
    }
    return {};
}

} // namespace Sondrel
