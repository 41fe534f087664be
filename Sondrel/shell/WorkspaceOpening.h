#pragma once

#include <QList>
#include <QUrl>

namespace Sondrel {

// The desktop's file manager and default applications. Least form: what the Review Tray asks of it.
class WorkspaceOpening {
public:
    virtual ~WorkspaceOpening() = default;

    // Opens one URL with its default application; whether that succeeded.
    virtual bool open(const QUrl& url) = 0;
    // Selects all the given items in the file manager in one call.
    virtual void revealInFinder(const QList<QUrl>& urls) = 0;
};

} // namespace Sondrel
