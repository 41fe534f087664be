#pragma once

#include <functional>
#include <optional>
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
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maximumMessage = 64 * 1024;

    SingleInstance(QString name, std::function<void(std::vector<std::string>)> onPaths, QObject* parent = nullptr);

    // The socket of this user's window: in $XDG_RUNTIME_DIR when it is set, else Qt's own folder.
    static QString defaultName();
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
