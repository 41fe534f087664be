/*
 * Connects the shell to the desktop: it opens URLs, shows items in the file manager and starts a
 * terminal in a folder. System access goes through the functions in Services, whose real versions
 * are the free functions below; an empty one makes its operation fail or fall back. A reveal runs
 * as a race between the file manager's answer and a timer, and the loser finds a shared flag
 * already set. Callbacks hold their state in shared pointers and never capture the workspace, so a
 * pending reveal does not depend on its lifetime. Paths are handled as bytes and become text only
 * once percent-encoded.
 */
#include "Sondrel/shell/system/SystemWorkspace.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

// POSIX leaves this declaration to the program. systemSpawn passes it on, so the child gets this
// process's environment.
extern char** environ;

namespace Sondrel {

namespace {

// Plain ASCII ranges, so the result does not depend on the locale. The slash counts as unreserved
// because fileUrl() is given whole paths, whose separators must stay.
bool unreserved(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' ||
           byte == '.' || byte == '_' || byte == '~' || byte == '/';
}

// Starts the program in its folder, in a session of its own; the child is reaped on a thread of its
// own, so that it leaves no zombie behind.
std::expected<pid_t, int> systemSpawn(const SystemWorkspace::Spawn& spawn) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::unexpected(errno);
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return std::unexpected(errno);
    }
    // The folder change happens in the child, so this process keeps its own working folder. From
    // here `error` holds the first failure: later steps are skipped, yet both spawn objects are
    // still destroyed below.
    int error = posix_spawn_file_actions_addchdir_np(&actions, spawn.workingFolder.c_str());
    if (error == 0) error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> words{spawn.program};
    words.insert(words.end(), spawn.arguments.begin(), spawn.arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so they are taken once that vector is
    // complete: growing it afterwards could move the strings. By convention the first word is the
    // program itself, and a null pointer ends the list.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (error == 0) error = posix_spawnp(&pid, spawn.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return std::unexpected(error);
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so that case waits again.
        // Any other result ends the thread.
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {}
    }).detach();
    return pid;
}

void systemShowItems(const QStringList& uris, std::function<void(bool)> answered) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the answer comes within this call, before it returns; callers must be
    // ready for that.
    if (!bus.isConnected()) return answered(false);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // The call carries its own time limit, after which the watcher finishes with an error. The
    // watcher has no parent and frees itself once it has answered, later rather than at once
    // because its own signal is still running.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, static_cast<int>(SystemWorkspace::busWait.count())));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, answered = std::move(answered)] {
        answered(!watcher->isError());
        watcher->deleteLater();
    });
}

// Runs xdg-open without waiting for it. The process object has no parent and outlives this
// function: it is deleted after a failed start or after the program ends, whichever of the two
// happens.
void systemOpenFolder(const QByteArray& url, std::function<void(bool)> opened) {
    auto* process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Three handlers hold copies of this function, and the shared flag lets the first of them
    // answer. A program that fails after the wait has already been reported as opened, and its
    // later result is dropped.
    auto settle = [settled = std::make_shared<bool>(false), opened = std::move(opened)](bool answer) {
        if (!std::exchange(*settled, true) && opened) opened(answer);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, settle](QProcess::ProcessError error) {
        // A program that never started sends no finished signal, so it is settled and freed here.
        // Other errors, such as a crash, are left to the finished handler, which would otherwise
        // delete the object a second time.
        if (error != QProcess::FailedToStart) return;
        settle(false);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, settle](int code, QProcess::ExitStatus status) {
        settle(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    // A handler that keeps running is left to run: the process object goes when it ends.
    QTimer::singleShot(SystemWorkspace::busWait, process, [settle] { settle(true); });
    // Started last, when the handlers and the timer are in place. The URL is one argument of its
    // own and passes through no shell; percent-encoded, it is plain ASCII, so Latin-1 loses
    // nothing.
    process->start(QStringLiteral("xdg-open"), {QString::fromLatin1(url)});
}

// `shown` run at most once, from whichever copy runs first.
WorkspaceOpening::Shown once(WorkspaceOpening::Shown shown) {
    // The flag is shared because std::function copies its target: a flag held by value would let
    // each copy answer once.
    return [settled = std::make_shared<bool>(false), shown = std::move(shown)](bool answer) {
        if (!std::exchange(*settled, true) && shown) shown(answer);
    };
}

} // namespace

SystemWorkspace::Services SystemWorkspace::Services::system() {
    return Services{
        .terminalVariable = []() -> std::optional<std::string> {
            const char* value = std::getenv("TERMINAL");
            // A variable set to nothing counts as unset, so the search goes straight to the list
            // of candidates.
            if (value == nullptr || *value == '\0') return std::nullopt;
            return std::string(value);
        },
        .findExecutable = [](const std::string& name) -> std::optional<std::string> {
            const QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
            if (found.isEmpty()) return std::nullopt;
            return found.toStdString();
        },
        .spawn = systemSpawn,
        .showItems = systemShowItems,
        .openFolder = systemOpenFolder,
        .openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
    };
}

SystemWorkspace::SystemWorkspace() : SystemWorkspace(Services::system()) {}

SystemWorkspace::SystemWorkspace(Services services) : services_(std::move(services)) {}

QByteArray SystemWorkspace::fileUrl(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray url("file://");
    // The longest case is three characters for one byte, so the loop never has to grow the array.
    url.reserve(url.size() + static_cast<qsizetype>(path.size()) * 3);
    for (const char raw : path) {
        // Made unsigned first, as a plain char from 0x80 up may be negative and would give a wrong
        // index when shifted. Byte 0xE9 gives the digits 14 and 9, so "%E9"; a space, 0x20, gives
        // "%20".
        const auto byte = static_cast<unsigned char>(raw);
        if (unreserved(byte)) {
            url.append(raw);
            continue;
        }
        url.append('%');
        url.append(hex[byte >> 4]);
        url.append(hex[byte & 0x0F]);
    }
    return url;
}

// The input is already fully encoded, so strict parsing has nothing to correct and the bytes stay
// as fileUrl() wrote them.
QUrl SystemWorkspace::fileQUrl(std::string_view path) { return QUrl::fromEncoded(fileUrl(path), QUrl::StrictMode); }

QByteArray SystemWorkspace::parentUrl(const QUrl& url) {
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A trailing slash is stepped over, so that a folder's parent is found and not the folder
    // itself: in "/a/b/" the search starts at index 3, finds the slash at 2 and leaves "/a".
    // Otherwise it starts at the end.
    const qsizetype slash = path.lastIndexOf('/', path.endsWith('/') && path.size() > 1 ? path.size() - 2 : -1);
    // A slash at index 0, as in "/a" or "/", means the parent is the root; taking the text left of
    // it would give an empty path.
    const QByteArray parent = slash <= 0 ? QByteArray("/") : path.left(slash);
    return fileUrl(std::string_view(parent.constData(), static_cast<std::size_t>(parent.size())));
}

bool SystemWorkspace::open(const QUrl& url) { return services_.openUrl && services_.openUrl(url); }

void SystemWorkspace::revealInFinder(const QList<QUrl>& urls, Shown shown) {
    // From here on every path answers through this wrapper, so `shown` runs at most once however
    // the paths overlap.
    const Shown answer = once(std::move(shown));
    if (urls.isEmpty()) return answer(false);
    QStringList uris;
    for (const QUrl& url : urls) uris << QString::fromLatin1(url.toEncoded());
    // Whichever comes first, the file manager's answer or the end of the wait, decides; the other
    // finds the reveal settled and does nothing.
    auto settled = std::make_shared<bool>(false);
    // Takes copies of the function and the URLs instead of `this`, since it may run seconds later
    // from the timer or the bus answer.
    auto fallback = [openFolder = services_.openFolder, urls, answer] {
        // Items that share a folder open it once: "/a/x", "/a/y" and "/b/z" give the two folders
        // "/a" and "/b".
        QList<QByteArray> folders;
        for (const QUrl& url : urls)
            if (const QByteArray folder = parentUrl(url); !folders.contains(folder)) folders << folder;
        if (!openFolder) return answer(false);
        // Set to the full count before the first folder is opened, because openFolder may answer
        // within the call: counting up in the loop could reach zero early.
        auto waiting = std::make_shared<qsizetype>(folders.size());
        auto any = std::make_shared<bool>(false);
        for (const QByteArray& folder : folders) {
            openFolder(folder, [waiting, any, answer](bool opened) {
                *any = *any || opened;
                // The last answer reports for all of them. With two folders answering false and
                // then true, the count goes from 2 to 1 to 0 and the result is true.
                if (--*waiting == 0) answer(*any);
            });
        }
    };
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [settled, fallback, timer] {
        timer->deleteLater();
        if (std::exchange(*settled, true)) return;
        fallback();
    });
    // Started before the file manager is asked, because its answer may come within that call and
    // deletes this timer.
    timer->start(busWait);
    // With no file manager to ask, the timer is left to run out and then opens the folders.
    if (!services_.showItems) return;
    // An answer ends the wait: the timer goes with it, so that no reveal outlives its answer.
    services_.showItems(uris, [settled, fallback, answer, pending = QPointer<QTimer>(timer)](bool answered) {
        // The pointer is null once the timer has fired and been deleted, and deleting null does
        // nothing. A late answer then stops at the flag below.
        delete pending.data();
        if (std::exchange(*settled, true)) return;
        if (answered) answer(true);
        else fallback();
    });
}

const std::vector<std::string>& SystemWorkspace::terminalCandidates() {
    static const std::vector<std::string> candidates{"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal",
                                                     "xterm"};
    return candidates;
}

// Knows one identifier, the terminal's; any other gives none. The search runs again on each call,
// so a newly installed terminal or a changed variable is noticed.
std::optional<std::string> SystemWorkspace::programFor(const std::string& identifier) const {
    if (identifier != terminalIdentifier || !services_.findExecutable) return std::nullopt;
    // $TERMINAL is one program name, whatever it holds; a name that is not found falls to the list.
    if (services_.terminalVariable)
        if (const std::optional<std::string> named = services_.terminalVariable())
            if (auto found = services_.findExecutable(*named)) return found;
    for (const std::string& candidate : terminalCandidates())
        if (auto found = services_.findExecutable(candidate)) return found;
    return std::nullopt;
}

// A value means that the program was started, not that it went on to run well: its exit status is
// collected in systemSpawn and reported to no one.
std::expected<pid_t, QString> SystemWorkspace::startIn(const std::string& folder, const std::string& application) const {
    if (!services_.spawn) return std::unexpected(QCoreApplication::translate("SystemWorkspace", "The program did not start."));
    const std::expected<pid_t, int> started = services_.spawn(Spawn{application, {}, folder});
    if (!started) return std::unexpected(QString::fromLocal8Bit(std::strerror(started.error())));
    // A start that gives neither an error nor a process is an error too.
    if (*started <= 0) return std::unexpected(QCoreApplication::translate("SystemWorkspace", "The program did not start."));
    return *started;
}

std::optional<QUrl> SystemWorkspace::applicationURL(const QString& identifier) {
    const std::optional<std::string> program = programFor(identifier.toStdString());
    if (!program) return std::nullopt;
    // A local file URL is what openWithApplication() requires, so this result can be handed
    // straight to it.
    return QUrl::fromLocalFile(QString::fromStdString(*program));
}

bool SystemWorkspace::openWithApplication(const QList<QUrl>& urls, const QUrl& application) {
    // One start has one working folder, so no URLs or several are refused before anything is
    // started, as is a program that is not a local file.
    if (urls.size() != 1 || !application.isLocalFile()) return false;
    // The folder's exact bytes, as the URL encodes them.
    const QByteArray folder = QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1());
    return startIn(folder.toStdString(), application.toLocalFile().toStdString()).has_value();
}

} // namespace Sondrel
