#include "Sondrel/onboarding/UpdateFetch.h"

#include <algorithm>
#include <utility>

#include <QSslSocket>
#include <QTcpSocket>

namespace Sondrel {

namespace {

// Qt's socket buffer holds no more than this before the bytes are counted and read.
constexpr qint64 readChunk = 16 * 1024;

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

int defaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

bool sameOrigin(const QUrl& from, const QUrl& to) {
    return to.isValid() && to.scheme() == from.scheme() && to.host() == from.host() &&
           to.port(defaultPort(to)) == from.port(defaultPort(from)) && to.userInfo().isEmpty();
}

} // namespace

UpdateFetch::UpdateFetch(QObject* parent) : QObject(parent) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    deadline_.callOnTimeout(this, [this] { finish({.failure = Failure::timedOut}); });
}

UpdateFetch::~UpdateFetch() { dropSocket(); }

void UpdateFetch::start(const QUrl& url, Limits limits, Finished finished) {
    stop();
    limits_ = limits;
    finished_ = std::move(finished);
    received_ = 0;
    redirects_ = 0;
    deadline_.start(limits_.deadline);
    connectTo(url);
}

void UpdateFetch::stop() {
    deadline_.stop();
    dropSocket();
    finished_ = nullptr;
}

void UpdateFetch::dropSocket() {
    if (!socket_) return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    // Closed now rather than at a later turn of the event loop: the server sees the connection end at once.
    socket->abort();
    socket->deleteLater();
}

void UpdateFetch::connectTo(const QUrl& url) {
    dropSocket();
    url_ = url;
    reader_ = HttpResponseReader();
    const bool secure = url.scheme() == QLatin1String("https");
    QTcpSocket* socket = nullptr;
    if (secure) {
        auto* ssl = new QSslSocket(this);
        connect(ssl, &QSslSocket::encrypted, this, &UpdateFetch::sendRequest);
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        connect(socket, &QTcpSocket::connected, this, &UpdateFetch::sendRequest);
    }
    socket_ = socket;
    socket->setReadBufferSize(readChunk);
    connect(socket, &QTcpSocket::readyRead, this, &UpdateFetch::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &UpdateFetch::closedByServer);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) return closedByServer();
        finish({.failure = Failure::connection, .error = socket_ ? socket_->errorString() : QString()});
    });
    const quint16 port = quint16(url.port(defaultPort(url)));
    // The certificate is checked against this name, and the chain against the system's authorities.
    if (secure)
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(url.host(), port);
    else
        socket->connectToHost(url.host(), port);
}

void UpdateFetch::sendRequest() {
    if (!socket_) return;
    QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url_.hasQuery()) target += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
    socket_->write("GET " + target + " HTTP/1.1\r\nHost: " + url_.authority(QUrl::FullyEncoded).toLatin1() +
                   "\r\nAccept: application/json\r\nUser-Agent: Velorin\r\nConnection: close\r\n\r\n");
}

// Never more than the cap leaves Qt's buffer: the byte past it ends the fetch.
void UpdateFetch::readAvailable() {
    while (socket_ && finished_) {
        const QByteArray bytes = socket_->read(std::min<int64_t>(readChunk, limits_.maxBytes + 1 - received_));
        if (bytes.isEmpty()) return;
        received_ += bytes.size();
        if (received_ > limits_.maxBytes) return finish({.failure = Failure::tooLarge});
        if (reader_.feed(bytes) != HttpResponseReader::State::reading) return answered();
    }
}

void UpdateFetch::closedByServer() {
    if (!socket_ || !finished_) return;
    readAvailable();
    if (!socket_ || !finished_) return;
    reader_.closed();
    answered();
}

void UpdateFetch::answered() {
    if (reader_.state() != HttpResponseReader::State::complete) return finish({.failure = Failure::unreadable});
    const int status = reader_.status();
    if (!isRedirect(status)) return finish({.status = status, .body = reader_.body()});
    const QUrl next = url_.resolved(QUrl::fromEncoded(reader_.location(), QUrl::StrictMode));
    if (reader_.location().isEmpty() || !sameOrigin(url_, next) || ++redirects_ > limits_.maxRedirects)
        return finish({.failure = Failure::redirect, .status = status});
    connectTo(next);
}

// The connection is closed at once; the outcome is handed over from the event loop, so that a failure
// found while the fetch starts never reaches the caller inside `start`.
void UpdateFetch::finish(Outcome outcome) {
    if (!finished_) return;
    deadline_.stop();
    dropSocket();
    QMetaObject::invokeMethod(
        this, [finished = std::exchange(finished_, nullptr), outcome = std::move(outcome)] { finished(outcome); },
        Qt::QueuedConnection);
}

} // namespace Sondrel
