#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QUrl>

namespace Sondrel {

// The desktop's file manager and default applications. Least form: what the Review Tray and the item
// actions ask of it.
class WorkspaceOpening {
public:
    virtual ~WorkspaceOpening() = default;

    // Opens one URL with its default application; whether that succeeded.
    virtual bool open(const QUrl& url) = 0;
    // Whether the items were shown. It runs once, on the GUI thread, perhaps within the call; an empty
    // one is for a caller that does not wait for the answer.
    using Shown = std::function<void(bool shown)>;

    // Selects all the given items in the file manager in one call. The file manager answers later:
    // `shown` learns whether anything showed them.
    virtual void revealInFinder(const QList<QUrl>& urls, Shown shown) = 0;
    // The program that stands for an application identifier ("com.apple.Terminal": the user's
    // terminal); nothing when there is none.
    virtual std::optional<QUrl> applicationURL(const QString& identifier) = 0;
    // Opens the folders with that program (a terminal starts in the folder); whether it started.
    virtual bool openWithApplication(const QList<QUrl>& urls, const QUrl& application) = 0;
};

} // namespace Sondrel
