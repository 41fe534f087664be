#include "Sondrel/shell/LaunchTest.h"

#include <csignal>

#include <QSignalSpy>
#include <QtTest>

#include "Sondrel/shell/ContentRule.h"
#include "Sondrel/shell/LaunchPaths.h"
#include "Sondrel/shell/MountWatcher.h"
#include "Sondrel/shell/QuitSignals.h"
#include "Sondrel/shell/SingleInstance.h"

#include <QLocalSocket>
#include <QTemporaryDir>

using namespace Sondrel;

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::optional<Sondrel::ScreenID>)

void LaunchTest::commandLinePaths_data() {
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<std::vector<std::string>>("paths");
    using List = std::vector<std::string>;
    QTest::newRow("none") << List{"velorin"} << List{};
    QTest::newRow("relative and absolute") << List{"velorin", "Projects", "/srv/data"}
                                           << List{"/home/a/Projects", "/srv/data"};
    QTest::newRow("launch options and their values")
        << List{"velorin", "-SondrelSampleData", "YES", "-SondrelScreen", "overview", "/srv"} << List{"/srv"};
    QTest::newRow("a dash is no path before --") << List{"velorin", "-x", "--", "-odd", "--", "b"}
                                                 << List{"/home/a/-odd", "/home/a/--", "/home/a/b"};
    QTest::newRow("bytes kept") << List{"velorin", "caf\xE9", "/tmp/\xFF"} << List{"/home/a/caf\xE9", "/tmp/\xFF"};
    QTest::newRow("a key as the last argument") << List{"velorin", "/a", "-SondrelAppearance"} << List{"/a"};
}

void LaunchTest::commandLinePaths() {
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(std::vector<std::string>, paths);
    QCOMPARE(launchPaths(arguments, "/home/a"), paths);
}

void LaunchTest::contentRule_data() {
    QTest::addColumn<std::optional<ScreenID>>("forced");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("welcome");
    QTest::addColumn<bool>("access");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("identifier");
    using Kind = ContentChoice::Kind;
    using Step = ContentChoice::Step;
    const std::optional<ScreenID> none;
    const auto row = [](Kind kind, Step step) { return std::pair(static_cast<int>(kind), static_cast<int>(step)); };
    const auto add = [&](const char* name, std::optional<ScreenID> forced, bool completed, bool welcome, bool access,
                         std::pair<int, int> expected, const char* identifier) {
        QTest::newRow(name) << forced << completed << welcome << access << expected.first << expected.second
                            << QString::fromLatin1(identifier);
    };
    add("first launch", none, false, false, false, row(Kind::firstRun, Step::welcome), "");
    add("first launch, access asked", none, false, false, true, row(Kind::firstRun, Step::access), "");
    add("onboarded", none, true, false, false, row(Kind::main, Step::welcome), "");
    add("welcome asked again", none, true, true, false, row(Kind::firstRun, Step::welcome), "");
    add("forced welcome", ScreenID::onboardingWelcome, true, false, false, row(Kind::firstRun, Step::welcome),
        "screen-onboardingWelcome");
    add("forced welcome, access asked", ScreenID::onboardingWelcome, true, false, true,
        row(Kind::firstRun, Step::access), "screen-onboardingWelcome");
    add("forced access", ScreenID::onboardingAccess, false, false, false, row(Kind::firstRun, Step::access),
        "screen-onboardingAccess");
    add("forced extras", ScreenID::onboardingExtras, true, false, false, row(Kind::firstRun, Step::extras),
        "screen-onboardingExtras");
    add("forced settings", ScreenID::settings, false, true, false, row(Kind::settings, Step::welcome),
        "screen-settings");
    add("forced overview, not onboarded", ScreenID::overview, false, true, false, row(Kind::main, Step::welcome), "");
}

void LaunchTest::contentRule() {
    QFETCH(std::optional<ScreenID>, forced);
    QFETCH(bool, completed);
    QFETCH(bool, welcome);
    QFETCH(bool, access);
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(QString, identifier);
    const ContentChoice choice = chooseContent({forced, completed, welcome, access});
    QCOMPARE(static_cast<int>(choice.kind), kind);
    if (choice.kind == ContentChoice::Kind::firstRun) QCOMPARE(static_cast<int>(choice.step), step);
    QCOMPARE(choice.identifier, identifier);
}

void LaunchTest::termAndIntQuitTheLoop() {
    QuitSignals signals_;
    QVERIFY(signals_.isInstalled());
    QSignalSpy spy(&signals_, &QuitSignals::quitRequested);
    std::raise(SIGTERM);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.front().front().toInt(), SIGTERM);
    std::raise(SIGINT);
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.back().front().toInt(), SIGINT);
}

void LaunchTest::aSecondLaunchHandsItsFoldersToTheFirst() {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("velorin.socket"));
    std::vector<std::vector<std::string>> received;
    QVERIFY(!SingleInstance::forward(name, {"/a"}, 200));

    SingleInstance first(name, [&received](std::vector<std::string> paths) { received.push_back(std::move(paths)); });
    QVERIFY(first.listen());
    QVERIFY(SingleInstance::forward(name, {"/srv/a b", "/tmp/caf\xE9"}));
    QTRY_COMPARE(received.size(), 1u);
    QCOMPARE(received.front(), (std::vector<std::string>{"/srv/a b", "/tmp/caf\xE9"}));

    // Only the owner may connect.
    QCOMPARE(QFileInfo(name).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());

    // A socket file left by a window that died is taken over.
    QTemporaryDir other;
    const QString stale = other.filePath(QStringLiteral("stale.socket"));
    QFile(stale).open(QIODevice::WriteOnly);
    SingleInstance second(stale, [](std::vector<std::string>) {});
    QVERIFY(second.listen());
}

void LaunchTest::malformedMessagesAreDropped() {
    const std::optional<QByteArray> frame = SingleInstance::encode({"/a", "/b"});
    QVERIFY(frame);
    QCOMPARE(SingleInstance::decode(*frame), (std::optional<std::vector<std::string>>{{"/a", "/b"}}));
    QCOMPARE(SingleInstance::decode(SingleInstance::encode({}).value()), std::optional(std::vector<std::string>{}));
    QVERIFY(!SingleInstance::decode(frame->left(frame->size() - 1)));
    QVERIFY(!SingleInstance::decode(QByteArray("\0\0\0\2/a", 6)));
    QVERIFY(!SingleInstance::decode(QByteArray("\0\0", 2)));
    QVERIFY(!SingleInstance::encode({std::string(SingleInstance::maximumMessage, 'x')}));

    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("velorin.socket"));
    int calls = 0;
    SingleInstance window(name, [&calls](std::vector<std::string>) { ++calls; });
    QVERIFY(window.listen());
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(1000));
    socket.write(QByteArray("\xFF\xFF\xFF\xFFjunk", 8));
    QVERIFY(socket.waitForBytesWritten(1000));
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(calls, 0);
}

void LaunchTest::mountChangesComeOncePerTurn() {
    int calls = 0;
    MountWatcher watcher([&calls] { ++calls; });
    QVERIFY(watcher.isWatching());
    watcher.changed();
    watcher.changed();
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);
    QTest::qWait(20);
    QCOMPARE(calls, 1);
    watcher.changed();
    QTRY_COMPARE(calls, 2);

    MountWatcher unreadable([] {}, nullptr, "/proc/no/such/mountinfo");
    QVERIFY(!unreadable.isWatching());
}
