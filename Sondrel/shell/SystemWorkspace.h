#pragma once

#include "Sondrel/shell/WorkspaceOpening.h"

namespace Sondrel {

// The running desktop's workspace. Least form: opens with the default application, shows the folders
// that hold the items, and starts the user's terminal in a folder.
class SystemWorkspace : public WorkspaceOpening {
public:
    bool open(const QUrl& url) override;
    bool revealInFinder(const QList<QUrl>& urls) override;
    std::optional<QUrl> applicationURL(const QString& identifier) override;
    bool openWithApplication(const QList<QUrl>& urls, const QUrl& application) override;
};

} // namespace Sondrel
