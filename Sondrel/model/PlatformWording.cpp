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
    };
}

} // namespace Sondrel
