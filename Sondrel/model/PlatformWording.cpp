#include "Sondrel/model/PlatformWording.h"

#include <QCoreApplication>

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("PlatformWording", text); }

} // namespace

PlatformWording PlatformWording::macOS() {
    return {
        .fileManager = tr("Finder"),
        .fileManagerTitle = tr("Finder"),
        .thisComputer = tr("this Mac"),
        .system = tr("macOS"),
        .settings = tr("System Settings"),
        .terminal = tr("Terminal"),
        .purgeableSentence = tr(" of that is purgeable: macOS frees it when space runs low"),
        .systemTitle = tr("macOS"),
        .accessAdvice = tr("Turn on Full Disk Access, then rescan."),
        .privateSystemItem = tr("1 is a system item macOS keeps private, which is normal."),
        .privateSystemItems = tr("%1 are system items macOS keeps private, which is normal."),
        .accessFixButton = tr("Turn On Full Disk Access…"),
        .accessSettingsButton = tr("Open Full Disk Access Settings"),
    };
}

PlatformWording PlatformWording::linux() {
    return {
        .fileManager = tr("the file manager"),
        .fileManagerTitle = tr("File Manager"),
        .thisComputer = tr("this computer"),
        .system = tr("the system"),
        .settings = tr("Settings"),
        .terminal = tr("a terminal"),
        .purgeableSentence = tr(" of that can be reclaimed: the system frees it when space runs low"),
        .systemTitle = tr("The system"),
        .accessAdvice = tr("Check the folder's permissions, then rescan."),
        .privateSystemItem = tr("1 is a system item only the administrator can read, which is normal."),
        .privateSystemItems = tr("%1 are system items only the administrator can read, which is normal."),
        .accessFixButton = tr("Check Permissions…"),
        .accessSettingsButton = tr("Open Settings"),
    };
}

} // namespace Sondrel
