#include "Sondrel/tray/BinSkip.h"

#include <QCoreApplication>

#include "Sondrel/insights/DisplayText.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("BinSkip", text); }

} // namespace

QString BinSkip::text(const PlatformWording& wording) const {
    const QString shown = displayText(name);
    switch (reason) {
    case Reason::cloudOnly:
        return tr("%1: only in the cloud. Moving it would delete it there and free nothing on %2.")
            .arg(shown, wording.thisComputer);
    case Reason::holdsCloudOnly:
        return tr("%1: holds items that are only in the cloud. Moving it would delete them there.").arg(shown);
    case Reason::needsRescan: return tr("%1: Velorin can't see inside it without a scan. Rescan, then try again.").arg(shown);
    case Reason::couldntLookInside:
        return tr("%1: the scan couldn't read all of it, so Velorin can't check what it holds.").arg(shown);
    case Reason::protectedFolder: return tr("%1: a folder Velorin never moves.").arg(shown);
    case Reason::gone: return tr("%1: no longer there.").arg(shown);
    case Reason::changed: return tr("%1: changed since the scan. Rescan, then try again.").arg(shown);
    case Reason::failed: return tr("%1: couldn't be moved. %2").arg(shown, failure);
    }
    return {};
}

} // namespace Sondrel
