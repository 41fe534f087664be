#include "Sondrel/shell/SystemWorkspace.h"

#include <QDesktopServices>

namespace Sondrel {

bool SystemWorkspace::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

void SystemWorkspace::revealInFinder(const QList<QUrl>& urls) {
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        const QUrl folder = url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
        if (!folders.contains(folder)) folders << folder;
    }
    for (const QUrl& folder : folders) QDesktopServices::openUrl(folder);
}

} // namespace Sondrel
