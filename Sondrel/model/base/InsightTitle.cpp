/*
 * Gives an insight kind its title, symbol name and tint name through three separate switches. None
 * has a default label, so a compiler that warns about unhandled enumerators can point to each
 * switch when a kind is added. The symbols and tints are string literals, so their views stay
 * valid for the whole run.
 */
#include "Sondrel/model/base/InsightTitle.h"

#include <QCoreApplication>

namespace Sondrel {

// Translates on each call, so the title follows the translators installed at that moment; a string
// kept by a caller does not change with the language.
QString insightTitle(InsightKind kind) {
    switch (kind) {
    case InsightKind::developerClutter: return QCoreApplication::translate("Insight", "Developer clutter");
    case InsightKind::duplicates: return QCoreApplication::translate("Insight", "Duplicates");
    case InsightKind::bigForgotten: return QCoreApplication::translate("Insight", "Big & forgotten");
    case InsightKind::largestFiles: return QCoreApplication::translate("Insight", "Largest files");
    case InsightKind::oldInstallers: return QCoreApplication::translate("Insight", "Old installers");
    case InsightKind::byType: return QCoreApplication::translate("Insight", "By file type");
    case InsightKind::emptyFolders: return QCoreApplication::translate("Insight", "Empty folders");
    }
    // Reached only by a value outside the enumerators, which gets an empty title.
    return {};
}

std::string_view insightSymbol(InsightKind kind) {
    switch (kind) {
    case InsightKind::developerClutter: return "hammer";
    case InsightKind::duplicates: return "plus.square.on.square";
    case InsightKind::bigForgotten: return "clock";
    case InsightKind::largestFiles: return "arrow.up.doc";
    case InsightKind::oldInstallers: return "arrow.down.circle";
    case InsightKind::byType: return "chart.pie";
    case InsightKind::emptyFolders: return "folder";
    }
    // A value outside the enumerators shares the symbol of emptyFolders.
    return "folder";
}

std::string_view insightTint(InsightKind kind) {
    switch (kind) {
    case InsightKind::developerClutter: return "categoryDeveloper";
    case InsightKind::duplicates: return "categoryVideoAudio";
    case InsightKind::bigForgotten: return "categoryPhotosImages";
    case InsightKind::largestFiles: return "categoryApps";
    case InsightKind::oldInstallers: return "categoryInstallersArchives";
    case InsightKind::byType: return "categoryDocuments";
    case InsightKind::emptyFolders: return "categoryOther";
    }
    return "categoryOther";
}

} // namespace Sondrel
