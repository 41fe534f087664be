#pragma once

#include "Sondrel/shell/WorkspaceOpening.h"

namespace Sondrel {

// The running desktop's workspace. Least form: opens with the default application and shows the
// folders that hold the items.
class SystemWorkspace : public WorkspaceOpening {
public:
    bool open(const QUrl& url) override;
    void revealInFinder(const QList<QUrl>& urls) override;
};

} // namespace Sondrel
