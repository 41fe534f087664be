#pragma once

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include "Sondrel/shell/system/WorkspaceOpening.h"

namespace Sondrel {

// The running desktop's workspace: default applications through the desktop's URL handler, the file
// manager over its session-bus interface (the folder opened instead when nothing answers within two
// seconds), and the user's terminal started in a folder. Paths travel as their exact bytes. Nothing
// here waits on the bus or on a program: answers come back through the event loop.
class SystemWorkspace : public WorkspaceOpening {
public:
    static constexpr std::chrono::milliseconds busWait{2000};
    static constexpr std::string_view terminalIdentifier = "com.apple.Terminal";

    // A program started with an argument list in a working folder; never through a shell.
    struct Spawn {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingFolder;
    };
    // What the workspace reaches the system through; tests replace any of them.
    struct Services {
        // $TERMINAL, when set.
        std::function<std::optional<std::string>()> terminalVariable;
        // The absolute path of a program found on the search path; none when there is none.
        std::function<std::optional<std::string>(const std::string& name)> findExecutable;
        // Starts a program: its process id, or the error number.
        std::function<std::expected<pid_t, int>(const Spawn& spawn)> spawn;
        // Asks the file manager to show `uris`; `answered` runs once, on the GUI thread, with whether
        // it answered without error, or not at all when it never answers.
        std::function<void(const QStringList& uris, std::function<void(bool answered)> answered)> showItems;
        // Opens a folder's URL with the desktop's handler; `opened` runs once, on the GUI thread, with
        // whether the handler did: it ended well, or still runs after the wait (it may be the file
        // manager itself).
        std::function<void(const QByteArray& url, std::function<void(bool opened)> opened)> openFolder;
        std::function<bool(const QUrl& url)> openUrl;

        static Services system();
    };

    SystemWorkspace();
    explicit SystemWorkspace(Services services);

    bool open(const QUrl& url) override;
    // Hands the items to the file manager; without its answer in time, opens their folders. `shown`
    // learns whether either showed anything; nothing to show is not shown.
    void revealInFinder(const QList<QUrl>& urls, Shown shown) override;
    std::optional<QUrl> applicationURL(const QString& identifier) override;
    // Starts the program in the one folder given.
    bool openWithApplication(const QList<QUrl>& urls, const QUrl& application) override;

    // The program that stands for an application identifier, as an absolute path; none when no such
    // program is installed.
    std::optional<std::string> programFor(const std::string& identifier) const;
    // Starts `application` in the folder `folder` (its exact bytes); the process it started, or what
    // went wrong.
    std::expected<pid_t, QString> startIn(const std::string& folder, const std::string& application) const;

    // "file://" and the path's bytes, percent-encoded with upper-case hex except letters, digits and
    // "-._~/".
    static QByteArray fileUrl(std::string_view path);
    // The same as a QUrl, which keeps the encoded bytes.
    static QUrl fileQUrl(std::string_view path);
    // The folder holding a file URL's item, as a file URL.
    static QByteArray parentUrl(const QUrl& url);
    // The terminal programs tried, in order, after $TERMINAL.
    static const std::vector<std::string>& terminalCandidates();
private:
    Services services_;
};

} // namespace Sondrel
