#include "Sondrel/shell/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

namespace Sondrel {

namespace {

constexpr qsizetype headerSize = 4;

void readFrames(QLocalSocket* socket, const std::function<void(std::vector<std::string>)>& onPaths) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > SingleInstance::maximumMessage) {
        socket->abort();
        return;
    }
    socket->setProperty("buffer", buffer);
    if (buffer.size() < headerSize) return;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > static_cast<quint32>(SingleInstance::maximumMessage - headerSize)) {
        socket->abort();
        return;
    }
    if (buffer.size() < headerSize + static_cast<qsizetype>(length)) return;
    socket->setProperty("buffer", QByteArray());
    if (auto paths = SingleInstance::decode(buffer.left(headerSize + static_cast<qsizetype>(length)))) onPaths(std::move(*paths));
    socket->disconnectFromServer();
}

} // namespace

SingleInstance::SingleInstance(QString name, std::function<void(std::vector<std::string>)> onPaths, QObject* parent)
    : QObject(parent), name_(std::move(name)), onPaths_(std::move(onPaths)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readFrames(socket, onPaths_); });
        }
    });
}

QString SingleInstance::defaultName() {
    const QString file = QStringLiteral("velorin-%1.socket").arg(::getuid());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir(QString::fromLocal8Bit(runtime)).exists()) return file;
    return QDir(QString::fromLocal8Bit(runtime)).filePath(file);
}

bool SingleInstance::forward(const QString& name, const std::vector<std::string>& paths, int timeoutMilliseconds) {
    const std::optional<QByteArray> frame = encode(paths);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMilliseconds)) return false;
    // A launch whose folders do not fit still finds the window, which it leaves as it is.
    if (frame) {
        socket.write(*frame);
        if (!socket.waitForBytesWritten(timeoutMilliseconds)) return false;
    }
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    if (server_->listen(name_)) return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(200)) return false;
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

std::optional<QByteArray> SingleInstance::encode(const std::vector<std::string>& paths) {
    QByteArray payload;
    for (const std::string& path : paths) {
        if (path.find('\0') != std::string::npos) continue;
        payload.append(path.data(), static_cast<qsizetype>(path.size()));
        payload.append('\0');
        if (payload.size() > maximumMessage - headerSize) return std::nullopt;
    }
    QByteArray frame(headerSize, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

std::optional<std::vector<std::string>> SingleInstance::decode(const QByteArray& frame) {
    if (frame.size() < headerSize || frame.size() > maximumMessage) return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(frame.constData());
    if (static_cast<qsizetype>(length) != frame.size() - headerSize) return std::nullopt;
    const QByteArray payload = frame.mid(headerSize);
    if (!payload.isEmpty() && !payload.endsWith('\0')) return std::nullopt;
    std::vector<std::string> paths;
    qsizetype start = 0;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        if (end > start) paths.emplace_back(payload.constData() + start, static_cast<std::size_t>(end - start));
        start = end + 1;
    }
    return paths;
}

} // namespace Sondrel
