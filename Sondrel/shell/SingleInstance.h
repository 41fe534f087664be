#pragma once

#include <functional>
#include <optional>

#include <sys/types.h>
#include <string>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

namespace Sondrel {

// One window per user: the first launch listens on a local socket only its user can reach; a later
// launch hands its folders to it and ends. A message is one frame of at most 64 KiB: a 4-byte
// big-endian length, then the paths' bytes, each closed by a NUL byte.
//
// The socket lives only in a folder that is the user's alone, and both ends check that the other
// runs as the same user: a socket another user put first is never handed anything, and no other
// user's message is ever read.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maximumMessage = 64 * 1024;
    // Paths taken from one message; more are dropped.
    static constexpr std::size_t maximumPaths = 64;

    // Where a user's socket may live, as the environment gives it.
    struct Places {
        QByteArray runtimeFolder; // $XDG_RUNTIME_DIR
        QByteArray cacheHome;     // $XDG_CACHE_HOME
        QByteArray home;          // $HOME
        uid_t user = 0;
    };

    SingleInstance(QString name, std::function<void(std::vector<std::string>)> onPaths, QObject* parent = nullptr);

    // The socket of this user's window: in $XDG_RUNTIME_DIR when that is a folder the user owns with
    // mode 0700, else in a folder of our own made so under the cache folder. Nothing when neither
    // will do (or the path is too long for a socket): the window then runs alone.
    static std::optional<QString> socketPath(const Places& places);
    static std::optional<QString> defaultName();
    // Hands `paths` to the window listening on `name`; false when none answers.
    static bool forward(const QString& name, const std::vector<std::string>& paths, int timeoutMilliseconds = 1000);
    // Listens, taking over a socket file that no window answers on any more.
    bool listen();

    // A frame of `paths`, or nothing when they do not fit in one message.
    static std::optional<QByteArray> encode(const std::vector<std::string>& paths);
    // The paths of a whole frame; nothing for a malformed one.
    static std::optional<std::vector<std::string>> decode(const QByteArray& frame);

private:
    QString name_;
    std::function<void(std::vector<std::string>)> onPaths_;
    QLocalServer* server_;
};

} // namespace Sondrel
