/*
 * Stands in for the two ends of an update check, so a test needs neither a window nor an outside
 * server. The presenter turns what it is told into strings to compare, and the server hands out
 * prepared bytes on the loopback address. The server works through signals, so it accepts and
 * answers nothing until the test runs the event loop.
 */
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include "Sondrel/onboarding/UpdatePresenter.h"

// A presenter that writes each outcome as one line.
class RecordingPresenter final : public Sondrel::UpdatePresenter {
public:
    // One arg call fills the three places together, so a percent sign in the version or address is
    // not taken for a placeholder.
    void updateAvailable(const QString& version, const QUrl& page, bool userStarted) override {
        outcomes << QStringLiteral("available %1 %2%3").arg(version, page.toString(), userStarted ? "" : " automatic");
    }
    void upToDate(const QString& version) override { outcomes << "latest " + version; }
    void checkFailed(const QString& reason) override {
        outcomes << "failed";
        reasons << reason;
    }
    void checkRefused(const Sondrel::UpdateRefusal& refusal, bool) override {
        outcomes << QStringLiteral("refused %1 %2 %3").arg(refusal.domain).arg(refusal.code).arg(refusal.message);
    }

    QStringList outcomes;
    QStringList reasons;
};

// A one-answer web server on 127.0.0.1: every request gets `response` (or the answer `byPath` holds for its
// path) written whole, then the connection is closed. It counts the connections it accepted.
class OneAnswerServer : public QObject {
public:
    OneAnswerServer() {
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")));
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the queue is
            // emptied.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces; they are gathered on the socket until the
                    // blank line that ends the headers.
                    const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
                    socket->setProperty("received", received);
                    if (!received.contains("\r\n\r\n")) return;
                    request = received;
                    // "GET /version.json HTTP/1.1" less its first four characters starts at the
                    // path, which ends at the next space.
                    const QByteArray path = request.mid(4).split(' ').value(0);
                    socket->write(byPath.value(path, response));
                    // The socket closes after the written bytes have gone out, so the answer is
                    // not cut short.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Each line in extraHeaders must end in CR LF itself, because the blank line that ends the
    // headers follows it directly.
    static QByteArray http(int status, const QByteArray& body, const QByteArray& extraHeaders = {}) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

    QUrl url(const QString& path = QStringLiteral("/version.json")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }

    QTcpServer server;
    QByteArray response;
    QMap<QByteArray, QByteArray> byPath;
    // The last request, whole.
    QByteArray request;
    int connections = 0;
};
