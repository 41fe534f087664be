/*
 * Looks up the title when it is called and stores nothing, so a call made after the translator
 * changes returns the new language's text.
 */
#include "Sondrel/shell/InsightTitle.h"

#include <QCoreApplication>

namespace Sondrel {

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
    // Reached only by a value outside the listed kinds. Without a default case, a compiler that
    // checks enum switches can report a newly added kind here.
    return {};
}

} // namespace Sondrel
