/*
 * Maps each file kind to a translated title and to a fixed symbol name through two parallel
 * switches. Neither switch has a default, so a compiler that warns about unhandled enumerators can
 * point out a kind added later.
 */
#include "Sondrel/explore/FileKindTitle.h"

#include <QCoreApplication>

namespace Sondrel {

QString title(Tarnwick::FileKind kind) {
    using enum Tarnwick::FileKind;
    // Each text is a literal inside its translate call, which lets Qt's lupdate collect it.
    switch (kind) {
    case videos: return QCoreApplication::translate("FileKind", "Videos");
    case photosImages: return QCoreApplication::translate("FileKind", "Photos & images");
    case audio: return QCoreApplication::translate("FileKind", "Audio");
    case documents: return QCoreApplication::translate("FileKind", "Documents");
    case installersArchives: return QCoreApplication::translate("FileKind", "Installers & archives");
    case diskImagesVMs: return QCoreApplication::translate("FileKind", "Disk images & virtual machines");
    case apps: return QCoreApplication::translate("FileKind", "Apps");
    }
    return {};
}

std::string_view fileKindSymbol(Tarnwick::FileKind kind) {
    using Tarnwick::FileKind;
    switch (kind) {
    case FileKind::videos: return "film";
    case FileKind::photosImages: return "photo";
    case FileKind::audio: return "music.note";
    case FileKind::documents: return "doc.text";
    case FileKind::installersArchives: return "archivebox";
    case FileKind::diskImagesVMs: return "externaldrive";
    case FileKind::apps: return "app";
    }
    // Reached only by a value outside the listed kinds, which gets a generic symbol, whereas
    // title() returns an empty string.
    return "doc";
}

} // namespace Sondrel
