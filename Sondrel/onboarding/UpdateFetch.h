#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "Sondrel/onboarding/HttpResponseReader.h"


namespace Sondrel {

// One GET of a small file over HTTPS (plain HTTP only where the caller allows it), made on the GUI thread
// with a socket of its own. The network manager reads on a thread of its own, where an abort is not
// honoured while data keeps coming and its timeout measures only silence; here every byte the server
// sends, status line and headers included, counts towards `maxBytes`, and at the deadline the connection
// is closed at once, whatever the server is sending. Redirects are followed only to the same scheme, host
// and port. GUI thread only.
class UpdateFetch : public QObject {
    Q_OBJECT

public:
    struct Limits {
        // Every byte received over the whole fetch, redirects included.
        int64_t maxBytes = 0;
        std::chrono::milliseconds deadline{0};
        int maxRedirects = 5;
    };
    enum class Failure : uint8_t { none, timedOut, tooLarge, connection, unreadable, redirect };
    struct Outcome {
        Failure failure = Failure::none;
        // The final answer's status and body, when it came whole.
        int status = 0;
        QByteArray body{};
        // The socket's own words, for a connection failure.
        QString error{};
    };
    using Finished = std::function<void(const Outcome&)>;

    explicit UpdateFetch(QObject* parent = nullptr);
    ~UpdateFetch() override;

    // Starts a fetch; `finished` is called once, from the event loop, unless the fetch is stopped first.
    void start(const QUrl& url, Limits limits, Finished finished);
    // Closes the connection now and reports nothing.
    void stop();
    bool isRunning() const { return socket_ != nullptr; }

private:
    void connectTo(const QUrl& url);
    void sendRequest();
    void readAvailable();
    void closedByServer();
    void answered();
    void finish(Outcome outcome);
    void dropSocket();

    QUrl url_;
    Limits limits_;
    Finished finished_;
    QTimer deadline_;
    QPointer<QTcpSocket> socket_;
    HttpResponseReader reader_;
    int64_t received_ = 0;
    int redirects_ = 0;
};

} // namespace Sondrel
