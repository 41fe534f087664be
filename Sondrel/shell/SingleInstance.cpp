/*
 * Lets a later launch hand its folders to the instance already running, over a local socket that
 * only the same user may use. The first instance calls listen and gets paths through its callback;
 * a later one calls forward, and a true result means a running instance was reached. Both ends
 * check the other's user id before any paths are exchanged. A connection carries one frame,
 * written by encode and read by readFrames and decode, and is then closed. socketPath chooses a
 * folder private to the user, so the name is the same for each launch with the same environment.
 */
#include "Sondrel/shell/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>
#include <QtEndian>

namespace Sondrel {

namespace {

// A frame starts with the payload's length, big-endian and without the header itself; each path
// follows with a closing NUL. The single path "/a" makes a payload of 3 bytes and a frame of 7.
constexpr qsizetype headerSize = 4;

// The user id of the process at the other end of a connected local socket, if the system says.
std::optional<uid_t> peerUser(qintptr descriptor) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

// An empty optional equals no user id, so a peer the system says nothing about is refused.
bool isOwnUser(const QLocalSocket& socket) { return peerUser(socket.socketDescriptor()) == ::getuid(); }

// A folder (not a link to one) that `user` owns and nobody else may enter.
bool isPrivateFolder(const QByteArray& path, uid_t user) {
    struct stat status {};
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test instead of
    // being followed.
    if (::lstat(path.constData(), &status) != 0) return false;
    // The mask takes in the setuid, setgid and sticky bits as well, so 01700 does not pass as
    // 0700.
    return S_ISDIR(status.st_mode) && status.st_uid == user && (status.st_mode & 07777) == 0700;
}

// `path` as a private folder: made when missing, its mode set to 0700 when it is the user's own.
bool makePrivateFolder(const QByteArray& path, uid_t user) {
    // An existing entry is no failure yet; its type and owner are checked next, before its mode is
    // touched.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user) return false;
    if ((status.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) return false;
    return isPrivateFolder(path, user);
}

// A socket address holds at most 107 bytes and the closing NUL.
bool fitsSocketAddress(const QByteArray& path) { return std::size_t(path.size()) < sizeof(sockaddr_un::sun_path); }

void readFrames(QLocalSocket* socket, const std::function<void(std::vector<std::string>)>& onPaths) {
    // A frame can arrive in pieces, so the bytes read so far wait in a property of the socket
    // until the next readyRead.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > SingleInstance::maximumMessage) {
        socket->abort();
        return;
    }
    socket->setProperty("buffer", buffer);
    if (buffer.size() < headerSize) return;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // The announced length is checked before it is used, so an oversized frame is dropped at its
    // header rather than collected.
    if (length > static_cast<quint32>(SingleInstance::maximumMessage - headerSize)) {
        socket->abort();
        return;
    }
    if (buffer.size() < headerSize + static_cast<qsizetype>(length)) return;
    socket->setProperty("buffer", QByteArray());
    // A malformed frame is dropped without a call. An empty payload does reach onPaths, with an
    // empty list, so a launch without folders is noticed too.
    if (auto paths = SingleInstance::decode(buffer.left(headerSize + static_cast<qsizetype>(length)))) {
        // Only absolute paths are opened, and only so many of them.
        std::erase_if(*paths, [](const std::string& path) { return !path.starts_with('/'); });
        if (paths->size() > SingleInstance::maximumPaths) paths->resize(SingleInstance::maximumPaths);
        onPaths(std::move(*paths));
    }
    socket->disconnectFromServer();
}

} // namespace

SingleInstance::SingleInstance(QString name, std::function<void(std::vector<std::string>)> onPaths, QObject* parent)
    : QObject(parent), name_(std::move(name)), onPaths_(std::move(onPaths)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!isOwnUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readFrames(socket, onPaths_); });
        }
    });
}

std::optional<QString> SingleInstance::socketPath(const Places& places) {
    const QByteArray file = "/velorin.socket";
    QByteArray folder;
    // The runtime folder is taken only as it is found, never made or changed; if it does not
    // qualify, the cache folder is used.
    if (places.runtimeFolder.startsWith('/') && isPrivateFolder(places.runtimeFolder, places.user)) {
        folder = places.runtimeFolder;
    } else {
        QByteArray cache = places.cacheHome;
        if (!cache.startsWith('/')) {
            if (!places.home.startsWith('/')) return std::nullopt;
            cache = places.home + "/.cache";
        }
        // The cache folder itself may be shared or missing; only our own folder inside it counts.
        if (::mkdir(cache.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
        folder = cache + "/velorin-" + QByteArray::number(places.user);
        // The length is tested first, so a path too long for a socket does not leave a new folder
        // behind.
        if (!fitsSocketAddress(folder + file) || !makePrivateFolder(folder, places.user)) return std::nullopt;
    }
    if (!fitsSocketAddress(folder + file)) return std::nullopt;
    return QString::fromLocal8Bit(folder + file);
}

std::optional<QString> SingleInstance::defaultName() {
    return socketPath(Places{qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_CACHE_HOME"), qgetenv("HOME"), ::getuid()});
}

bool SingleInstance::forward(const QString& name, const std::vector<std::string>& paths, int timeoutMilliseconds) {
    const std::optional<QByteArray> frame = encode(paths);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMilliseconds)) return false;
    // Whoever listens there as another user gets nothing, not even the news that we looked.
    if (!isOwnUser(socket)) {
        socket.abort();
        return false;
    }
    // A launch whose folders do not fit still finds the window, which it leaves as it is.
    if (frame) {
        socket.write(*frame);
        // The socket is a local variable that ends with this function, so the bytes have to be
        // written out before it returns.
        if (!socket.waitForBytesWritten(timeoutMilliseconds)) return false;
    }
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    if (server_->listen(name_)) return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalSocket probe;
    // The name is taken either by a running instance or by a socket file left behind. An answer to
    // this probe means the former, and listen then fails.
    probe.connectToServer(name_);
    if (probe.waitForConnected(200)) return false;
    // Removal waits until the probe has gone unanswered; taking the name from a running instance
    // would cut it off from later launches.
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

std::optional<QByteArray> SingleInstance::encode(const std::vector<std::string>& paths) {
    QByteArray payload;
    for (const std::string& path : paths) {
        // NUL separates the paths, so one containing it would be read back as two.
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
    // The closing NUL is what ends the loop below. Without it indexOf would return -1, start would
    // go back to 0 and the loop would never finish.
    if (!payload.isEmpty() && !payload.endsWith('\0')) return std::nullopt;
    std::vector<std::string> paths;
    qsizetype start = 0;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        // Two NULs in a row enclose an empty path, which is skipped.
        if (end > start) paths.emplace_back(payload.constData() + start, static_cast<std::size_t>(end - start));
        start = end + 1;
    }
    return paths;
}

} // namespace Sondrel
