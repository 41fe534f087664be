/*
 * Hands files and folders to the desktop through Qt, and starts a terminal as a child process. Two
 * methods work as a pair for the terminal: applicationURL finds its executable and returns it as a
 * file URL, and openWithApplication takes such a URL with exactly one folder. No state is kept
 * between calls.
 */
#include "Sondrel/shell/SystemWorkspace.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <QDesktopServices>
#include <QStandardPaths>

extern char** environ;

namespace Sondrel {

namespace {

// The exact bytes of a file URL's path.
std::string pathBytes(const QUrl& url) {
    // The fully encoded path is plain ASCII, so Latin-1 loses nothing, and a byte such as %FF that
    // is not valid UTF-8 comes through unchanged.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace

bool SystemWorkspace::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool SystemWorkspace::revealInFinder(const QList<QUrl>& urls) {
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        const QUrl folder = url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
        if (!folders.contains(folder)) folders << folder;
    }
    bool answered = !folders.isEmpty();
    // openUrl stands first so that each folder is tried even after one has failed. An empty list
    // gives false.
    for (const QUrl& folder : folders) answered = QDesktopServices::openUrl(folder) && answered;
    return answered;
}

std::optional<QUrl> SystemWorkspace::applicationURL(const QString& identifier) {
    if (identifier != QLatin1String("com.apple.Terminal")) return std::nullopt;
    QStringList candidates;
    const QString chosen = qEnvironmentVariable("TERMINAL").trimmed();
    // The value is looked up as the name of one executable, so one with a space inside, such as a
    // command with arguments, is passed over.
    if (!chosen.isEmpty() && !chosen.contains(QLatin1Char(' '))) candidates << chosen;
    candidates << "x-terminal-emulator" << "gnome-terminal" << "konsole" << "xfce4-terminal" << "xterm";
    for (const QString& name : candidates) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return QUrl::fromLocalFile(found);
    }
    return std::nullopt;
}

bool SystemWorkspace::openWithApplication(const QList<QUrl>& urls, const QUrl& application) {
    if (urls.size() != 1) return false;
    // The folder is the working directory, as exact bytes; nothing reaches a shell or an argument list.
    const std::string folder = pathBytes(urls.front());
    const std::string program = application.toLocalFile().toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // A session of its own detaches the terminal from this process's controlling terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0 || child <= 0) return false;
    // Without a wait the ended child would stay a zombie. The wait lasts as long as the child
    // runs, hence a thread of its own.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace Sondrel
