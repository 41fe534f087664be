#include "Sondrel/onboarding/UpdateCheckerTest.h"

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include "Sondrel/onboarding/UpdateChecker.h"
#include "Sondrel/onboarding/UpdateFixtures.h"

using namespace Sondrel;
using namespace std::chrono_literals;

namespace {

const QString current = QStringLiteral("1.4.0 (212)");

QByteArray versionFile(const QByteArray& version, const QByteArray& page = "\"https://127.0.0.1/download\"",
                       const QByteArray& build = {}) {
    return "{\"version\": " + version + (build.isEmpty() ? QByteArray() : ", \"build\": " + build) + ", \"page\": " + page +
           ", \"notes\": \"ignored\"}";
}

UpdateChecker::Settings settingsFor(const QUrl& url) {
    return {.url = url, .currentVersion = current, .allowLoopbackHttp = true};
}

} // namespace

void UpdateCheckerTest::aUserStartedCheck_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("outcome");
    using S = OneAnswerServer;
    const QString available = QStringLiteral("available %1 https://127.0.0.1/download");
    QTest::newRow("newer") << S::http(200, versionFile("\"1.5\"")) << available.arg("1.5");
    QTest::newRow("newer build") << S::http(200, versionFile("\"1.4.0\"", "\"https://127.0.0.1/download\"", "213"))
                                 << available.arg("1.4.0");
    QTest::newRow("the same") << S::http(200, versionFile("\"1.4.0\"", "\"https://127.0.0.1/download\"", "212"))
                              << "latest 1.4.0";
    QTest::newRow("older") << S::http(200, versionFile("\"1.3.99\"")) << "latest 1.4.0";
    const QString failed = QStringLiteral("failed");
    QTest::newRow("too large") << S::http(200, QByteArray(70'000, ' ') + versionFile("\"9\"")) << failed;
    QTest::newRow("not JSON") << S::http(200, "<html>") << failed;
    QTest::newRow("not an object") << S::http(200, "[\"9.0\"]") << failed;
    QTest::newRow("no version") << S::http(200, "{\"page\": \"https://127.0.0.1/d\"}") << failed;
    QTest::newRow("version a number") << S::http(200, versionFile("9")) << failed;
    QTest::newRow("letters") << S::http(200, versionFile("\"9.0b\"")) << failed;
    QTest::newRow("empty part") << S::http(200, versionFile("\"9..0\"")) << failed;
    QTest::newRow("five parts") << S::http(200, versionFile("\"9.0.0.0.0\"")) << failed;
    QTest::newRow("20 digits") << S::http(200, versionFile("\"12345678901234567890\"")) << failed;
    QTest::newRow("negative build") << S::http(200, versionFile("\"9.0\"", "\"https://127.0.0.1/d\"", "-1")) << failed;
    QTest::newRow("page on http") << S::http(200, versionFile("\"9.0\"", "\"http://127.0.0.1/d\"")) << failed;
    QTest::newRow("page on another host") << S::http(200, versionFile("\"9.0\"", "\"https://evil.example/d\"")) << failed;
    QTest::newRow("page with user information") << S::http(200, versionFile("\"9.0\"", "\"https://u:p@127.0.0.1/d\"")) << failed;
    QTest::newRow("page not a URL") << S::http(200, versionFile("\"9.0\"", "\"not a url\"")) << failed;
    QTest::newRow("page missing") << S::http(200, "{\"version\": \"9.0\"}") << failed;
    QTest::newRow("404") << S::http(404, versionFile("\"9.0\"")) << failed;
    QTest::newRow("500") << S::http(500, versionFile("\"9.0\"")) << failed;
    QTest::newRow("closes early") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"version\"") << failed;
    QTest::newRow("redirect to another origin")
        << S::http(302, {}, "Location: http://localhost:1/version.json\r\n") << failed;
}

void UpdateCheckerTest::aUserStartedCheck() {
    QFETCH(QByteArray, response);
    QFETCH(QString, outcome);
    OneAnswerServer server;
    server.response = response;
    RecordingPresenter presenter;
    UpdateChecker checker(settingsFor(server.url()), presenter);
    checker.setDelegate([] { return std::optional<UpdateRefusal>(); });
    QVERIFY(!checker.hasFetch());
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    checker.checkNow();
    QVERIFY(finished.wait(10'000));
    QCOMPARE(presenter.outcomes, QStringList{outcome});
    QCOMPARE(server.connections, 1);
    QVERIFY(server.request.startsWith("GET /version.json HTTP/1.1\r\n"));
    QVERIFY(!server.request.toLower().contains("cookie"));
}

void UpdateCheckerTest::anAutomaticCheckShowsOnlyANewVersionOnce() {
    OneAnswerServer server;
    server.response = OneAnswerServer::http(200, versionFile("\"2.0\""));
    RecordingPresenter presenter;
    UpdateChecker::Settings settings = settingsFor(server.url());
    settings.firstCheckDelay = 10ms;
    settings.checkInterval = 30ms;
    UpdateChecker checker(settings, presenter);
    checker.setDelegate([] { return std::optional<UpdateRefusal>(); });
    checker.setAutomaticallyChecks(true);
    checker.start();
    QTRY_VERIFY_WITH_TIMEOUT(server.connections >= 3, 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(!checker.isChecking(), 10'000);
    QCOMPARE(presenter.outcomes, QStringList{"available 2.0 https://127.0.0.1/download automatic"});

    // Failures and "the latest" are never shown for automatic checks; with automatic checks off, none run.
    server.response = OneAnswerServer::http(500, {});
    const int before = server.connections;
    QTRY_VERIFY_WITH_TIMEOUT(server.connections > before, 10'000);
    checker.setAutomaticallyChecks(false);
    QTest::qWait(50);
    QTRY_VERIFY_WITH_TIMEOUT(!checker.isChecking(), 10'000);
    const int afterOff = server.connections;
    QTest::qWait(150);
    QCOMPARE(server.connections, afterOff);
    QCOMPARE(presenter.outcomes.size(), 1);
}

void UpdateCheckerTest::anAnswerArrivingAfterTurningOffIsDropped() {
    OneAnswerServer server;
    server.response = OneAnswerServer::http(200, versionFile("\"2.0\""));
    RecordingPresenter presenter;
    UpdateChecker checker(settingsFor(server.url()), presenter);
    bool allowed = true;
    checker.setDelegate([&] {
        return allowed ? std::optional<UpdateRefusal>() : std::optional<UpdateRefusal>(UpdateRefusal{"Sondrel.updates", 1, "off"});
    });
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    checker.checkNow();
    allowed = false;
    QVERIFY(finished.wait(10'000));
    QVERIFY(presenter.outcomes.isEmpty());

    // While refused, no connection is made at all.
    const int connections = server.connections;
    checker.checkNow();
    QTest::qWait(50);
    QCOMPARE(server.connections, connections);
    QCOMPARE(presenter.outcomes, QStringList{"refused Sondrel.updates 1 off"});
}

namespace {

// A server on 127.0.0.1 that answers with headers and then one byte of the body every `every`, for as long
// as the client stays.
class TricklingServer : public QObject {
public:
    explicit TricklingServer(std::chrono::milliseconds every) {
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")));
        QObject::connect(&server, &QTcpServer::newConnection, this, [this, every] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                auto* timer = new QTimer(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, timer, every] {
                    if (timer->isActive() || !socket->readAll().contains("\r\n\r\n")) return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{");
                    timer->start(every);
                });
                QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version.json").arg(server.serverPort())); }

    QTcpServer server;
    int connections = 0;
};

// A server on a thread of its own that answers one request with an endless chunked body, as fast as the
// socket takes it, until the client goes.
class FloodingServer {
public:
    FloodingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::jthread([this] { serve(); });
    }
    ~FloodingServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_ = {};
        ::close(listener_);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version.json").arg(port_)); }
    std::atomic<int64_t> sent{0};

private:
    void serve() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0) break;
            request.append(buffer, std::size_t(count));
        }
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
        bool open = ::send(client, head.data(), head.size(), MSG_NOSIGNAL) > 0;
        // At most 4 GB, should the client never stop reading.
        while (open && sent < (int64_t(4) << 30)) {
            const ssize_t count = ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            open = count > 0;
            if (open) sent += count;
        }
        ::close(client);
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::jthread thread_;
};

// The process's peak resident memory in KiB since the last reset.
int64_t peakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
    return -1;
}

bool resetPeak() {
    std::ofstream file("/proc/self/clear_refs");
    file << "5";
    file.flush();
    return bool(file);
}

} // namespace

// A server that sends one byte now and then never lets the transfer timeout (silence) fire: the whole
// check has a deadline of its own, after which it fails, and the next check is not kept waiting behind it.
void UpdateCheckerTest::aTricklingServerIsCutOffAtTheDeadline() {
    TricklingServer server(50ms);
    RecordingPresenter presenter;
    UpdateChecker::Settings settings = settingsFor(server.url());
    settings.deadline = 400ms;
    UpdateChecker checker(settings, presenter);
    checker.setDelegate([] { return std::optional<UpdateRefusal>(); });
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    QElapsedTimer clock;
    clock.start();
    checker.checkNow();
    QVERIFY(finished.wait(10'000));
    QVERIFY(clock.elapsed() < 5'000);
    QCOMPARE(presenter.outcomes, QStringList{"failed"});
    QVERIFY(!checker.isChecking());

    checker.checkNow();
    QVERIFY(finished.wait(10'000));
    QCOMPARE(server.connections, 2);
    QCOMPARE(presenter.outcomes, (QStringList{"failed", "failed"}));
}

// An endless body sent as fast as the socket takes it: the check stops at 64 KiB, and Qt's own buffer
// never holds more than that while the answer is read, so the process's memory barely moves.
void UpdateCheckerTest::anEndlessAnswerDoesNotFillMemory() {
    FloodingServer server;
    RecordingPresenter presenter;
    UpdateChecker checker(settingsFor(server.url()), presenter);
    checker.setDelegate([] { return std::optional<UpdateRefusal>(); });
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    if (!resetPeak()) QSKIP("the peak memory of the process cannot be reset here");
    const int64_t before = peakKiB();
    checker.checkNow();
    QVERIFY(finished.wait(20'000));
    const int64_t grown = peakKiB() - before;
    QCOMPARE(presenter.outcomes, QStringList{"failed"});
    QVERIFY2(presenter.reasons.front().contains("larger than 65536 bytes"), qPrintable(presenter.reasons.front()));
    QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grown)));
}

void UpdateCheckerTest::onlyHttpsOrLoopbackWhenAllowed() {
    OneAnswerServer server;
    server.response = OneAnswerServer::http(200, versionFile("\"2.0\""));
    RecordingPresenter presenter;
    UpdateChecker::Settings settings = settingsFor(server.url());
    settings.allowLoopbackHttp = false;
    UpdateChecker checker(settings, presenter);
    checker.setDelegate([] { return std::optional<UpdateRefusal>(); });
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    checker.checkNow();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(presenter.outcomes, QStringList{"failed"});
    QTest::qWait(20);
    QCOMPARE(server.connections, 0);
    QVERIFY(!checker.hasFetch());
}

namespace {

// A server on a thread of its own that answers one request with a head that never ends: `start`, then
// `piece` again and again, as fast as the socket takes it or once every `every`, until the client goes.
// It notes, from its own side, when the connection closed.
class EndlessHeadServer {
public:
    EndlessHeadServer(QByteArray start, QByteArray piece, std::chrono::milliseconds every)
        : start_(std::move(start)), piece_(std::move(piece)), every_(every) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::jthread([this] { serve(); });
    }
    ~EndlessHeadServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_ = {};
        ::close(listener_);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version.json").arg(port_)); }

    std::atomic<bool> closed{false};
    // From the request's arrival to the close the server saw.
    std::atomic<int64_t> closedAfterMs{-1};
    std::atomic<int64_t> sent{0};

private:
    void serve() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0) break;
            request.append(buffer, std::size_t(count));
        }
        const auto arrived = std::chrono::steady_clock::now();
        const QByteArray head = "HTTP/1.1 200 OK\r\n" + start_;
        bool open = ::send(client, head.constData(), std::size_t(head.size()), MSG_NOSIGNAL) > 0;
        while (open && !stop_) {
            // Waiting for room to send, or for the next piece's time, a close shows as a hang-up.
            pollfd watched{client, short(POLLRDHUP | (every_.count() == 0 ? POLLOUT : 0)), 0};
            const int ready = ::poll(&watched, 1, every_.count() == 0 ? 100 : int(every_.count()));
            if (ready > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR))) break;
            if (ready == 0 && every_.count() == 0) continue;
            const ssize_t count = ::send(client, piece_.constData(), std::size_t(piece_.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (count > 0) sent += count;
            open = count >= 0 || errno == EAGAIN;
        }
        if (!stop_) {
            closedAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - arrived).count();
            closed = true;
        }
        ::close(client);
    }

    QByteArray start_;
    QByteArray piece_;
    std::chrono::milliseconds every_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::jthread thread_;
};

} // namespace

// A server that never ends its head: sent as fast as the socket takes it, the header bytes reach the cap
// and the check ends there; trickled below the cap, the check ends at its deadline. Either way the
// connection is closed then, which the server itself sees: the network manager's thread kept reading a
// flood of header bytes long after the check had failed, since its abort waited behind the data.
void UpdateCheckerTest::aServerSendingEndlessHeadersIsClosedInTime_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<int>("everyMs");
    QTest::addColumn<QString>("reason");
    const QString tooLarge = QStringLiteral("larger than 65536 bytes");
    QTest::newRow("one endless header line") << QByteArray("X-Flood: ") << QByteArray(4096, 'a') << 0 << tooLarge;
    QTest::newRow("endless header lines") << QByteArray() << QByteArray("X-Flood: a\r\n").repeated(400) << 0 << tooLarge;
    QTest::newRow("header lines trickling below the cap")
        << QByteArray() << QByteArray("X-Flood: a\r\n") << 20 << QStringLiteral("took longer than 2 seconds");
}

void UpdateCheckerTest::aServerSendingEndlessHeadersIsClosedInTime() {
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, piece);
    QFETCH(int, everyMs);
    QFETCH(QString, reason);
    EndlessHeadServer server(start, piece, std::chrono::milliseconds(everyMs));
    RecordingPresenter presenter;
    UpdateChecker::Settings settings = settingsFor(server.url());
    // Short, so that the test does not wait the application's 15 s; the margins below are generous.
    settings.deadline = 2'000ms;
    UpdateChecker checker(settings, presenter);
    checker.setDelegate([] { return std::optional<UpdateRefusal>(); });
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    checker.checkNow();
    QVERIFY(finished.wait(30'000));
    QCOMPARE(presenter.outcomes, QStringList{"failed"});
    QVERIFY2(presenter.reasons.front().contains(reason), qPrintable(presenter.reasons.front()));
    QTRY_VERIFY_WITH_TIMEOUT(server.closed, 10'000);
    QVERIFY2(server.closedAfterMs < 2'000 + 8'000, qPrintable(QString::number(server.closedAfterMs)));
    const int64_t sentAtClose = server.sent;
    QTest::qWait(100);
    QCOMPARE(server.sent.load(), sentAtClose);
}

// The reason phrase of a status line is the server's own text: a right-to-left override in it never
// reaches the reason as it came.
void UpdateCheckerTest::theServersWordsReachTheReasonOnlyAsEscapes() {
    OneAnswerServer server;
    server.response = "HTTP/1.1 404 Not \xE2\x80\xAE" "dnuoF\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    RecordingPresenter presenter;
    UpdateChecker checker(settingsFor(server.url()), presenter);
    checker.setDelegate([] { return std::optional<UpdateRefusal>(); });
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    checker.checkNow();
    QVERIFY(finished.wait(10'000));
    QCOMPARE(presenter.outcomes, QStringList{"failed"});
    QVERIFY2(!presenter.reasons.front().contains(QChar(0x202E)), qPrintable(presenter.reasons.front()));
}

// A redirect to another path of the same server is followed, whether its address is relative or whole.
void UpdateCheckerTest::aRedirectOnTheSameServerIsFollowed() {
    OneAnswerServer server;
    server.byPath["/version.json"] = OneAnswerServer::http(302, {}, "Location: /moved.json\r\n");
    server.byPath["/moved.json"] =
        OneAnswerServer::http(301, {}, "Location: " + server.url("/final.json").toEncoded() + "\r\n");
    server.byPath["/final.json"] = OneAnswerServer::http(200, versionFile("\"2.0\""));
    RecordingPresenter presenter;
    UpdateChecker checker(settingsFor(server.url()), presenter);
    checker.setDelegate([] { return std::optional<UpdateRefusal>(); });
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    checker.checkNow();
    QVERIFY(finished.wait(10'000));
    QCOMPARE(presenter.outcomes, QStringList{"available 2.0 https://127.0.0.1/download"});
    QCOMPARE(server.connections, 3);
}
