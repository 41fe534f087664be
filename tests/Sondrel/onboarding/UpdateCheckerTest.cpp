#include "Sondrel/onboarding/UpdateCheckerTest.h"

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
    QVERIFY(!checker.hasNetworkManager());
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
    QVERIFY(!checker.hasNetworkManager());
}
