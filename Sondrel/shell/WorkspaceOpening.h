#pragma once

#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>

#include <QList>
#include <QString>
#include <QUrl>

namespace Sondrel {

// The desktop's file manager, default applications and terminal.
class WorkspaceOpening {
public:
    virtual ~WorkspaceOpening() = default;

    // Opens one URL with its default application; whether that succeeded.
    virtual bool open(const QUrl& url) = 0;
    // Selects all the given items in the file manager in one call.
    virtual void revealInFinder(const QList<QUrl>& urls) = 0;
    // The program that stands for an application identifier, as an absolute path; none when no such
    // program is installed. "com.apple.Terminal" is the user's terminal.
    virtual std::optional<std::string> applicationURL(const std::string& identifier) {
        (void)identifier;
        return std::nullopt;
    }
    // Starts `application` in the folder `folder` (its exact bytes); the process it started, or what
    // went wrong.
    virtual std::expected<pid_t, QString> openWithApplication(const std::string& folder, const std::string& application) {
        (void)folder;
        (void)application;
        return std::unexpected(QString());
    }
};

} // namespace Sondrel
