/*
 * Tests what happens around a launch: turning arguments into paths, choosing the first content,
 * quitting on signals, handing paths to an instance that already listens on a local socket, and
 * reporting mount changes. The first two are driven by tables from their _data slots. The socket
 * tests work in temporary folders and, where a second user matters, run a small Python program
 * under another user id, which needs root. Results that arrive through the event loop are awaited
 * with the QTRY macros, because a plain comparison would look before the callback has run.
 */
#include "Sondrel/shell/LaunchTest.h"

#include <csignal>

#include <QSignalSpy>
#include <QtTest>

#include "Sondrel/shell/ContentRule.h"
#include "Sondrel/shell/LaunchPaths.h"
#include "Sondrel/shell/system/MountWatcher.h"
#include "Sondrel/shell/QuitSignals.h"
#include "Sondrel/shell/SingleInstance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace Sondrel;

// These let the test tables carry the two types as QVariant values. The macro specialises a Qt
// template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::optional<Sondrel::ScreenID>)

namespace {

// The user other processes run as in the tests that need a second user.
constexpr uid_t otherUser = 65534;

// A Python program run as `otherUser`; QSKIPs when the machine cannot (not root, no setpriv).
std::unique_ptr<QProcess> asOtherUser(const QString& program, const QStringList& arguments) {
    // The arguments reach the program as sys.argv[1] onward. The ids are written out as text and
    // must stay equal to otherUser. start() returns at once, so callers wait for the process
    // themselves.
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                           QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                                                           QStringLiteral("-c"), program} +
                                                  arguments);
    return process;
}

// Switching to another user id needs root, hence the effective user id is checked before the two
// tools.
bool canRunAsOtherUser() {
    return ::geteuid() == 0 && QFileInfo::exists(QStringLiteral("/usr/bin/setpriv")) &&
           QFileInfo::exists(QStringLiteral("/usr/bin/python3"));
}

// The folder as any user may use it, which is what a shared temporary folder is.
void openToAll(const QString& path) { ::chmod(QFile::encodeName(path).constData(), 0777); }

} // namespace

void LaunchTest::commandLinePaths_data() {
    // Column names and types have to match the QFETCH lines of commandLinePaths, which look the
    // values up by name.
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<std::vector<std::string>>("paths");
    using List = std::vector<std::string>;
    // The first argument is the program's own name and never becomes a path.
    QTest::newRow("none") << List{"velorin"} << List{};
    // A relative path is joined to the working folder that the test passes, /home/a, while an
    // absolute one stays as it is.
    QTest::newRow("relative and absolute") << List{"velorin", "Projects", "/srv/data"}
                                           << List{"/home/a/Projects", "/srv/data"};
    // Each of these options takes the argument after it as its value, so YES and overview are not
    // mistaken for folders.
    QTest::newRow("launch options and their values")
        << List{"velorin", "-SondrelSampleData", "YES", "-SondrelScreen", "overview", "/srv"} << List{"/srv"};
    // Before the first "--" an argument with a dash is dropped; after it everything is a path. So
    // -x vanishes, while -odd and even the second "--" are joined to /home/a.
    QTest::newRow("a dash is no path before --") << List{"velorin", "-x", "--", "-odd", "--", "b"}
                                                 << List{"/home/a/-odd", "/home/a/--", "/home/a/b"};
    // These bytes are not valid UTF-8, yet Linux allows them in file names. They must come out
    // unchanged, which a detour through QString would not guarantee.
    QTest::newRow("bytes kept") << List{"velorin", "caf\xE9", "/tmp/\xFF"} << List{"/home/a/caf\xE9", "/tmp/\xFF"};
    // The option has no value after it, so the parser must stop at the end of the list and still
    // keep /a.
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
    // The enums travel through the table as ints, and contentRule casts the actual choice the same
    // way before comparing.
    const auto row = [](Kind kind, Step step) { return std::pair(static_cast<int>(kind), static_cast<int>(step)); };
    // The values are streamed in the order of the addColumn calls. Qt Test checks only their
    // types, so two swapped bools among completed, welcome and access would go unnoticed.
    const auto add = [&](const char* name, std::optional<ScreenID> forced, bool completed, bool welcome, bool access,
                         std::pair<int, int> expected, const char* identifier) {
        QTest::newRow(name) << forced << completed << welcome << access << expected.first << expected.second
                            << QString::fromLatin1(identifier);
    };
    add("first launch", none, false, false, false, row(Kind::firstRun, Step::welcome), "");
    add("first launch, access asked", none, false, false, true, row(Kind::firstRun, Step::access), "");
    add("onboarded", none, true, false, false, row(Kind::main, Step::welcome), "");
    // A request for the welcome wins over completed onboarding.
    add("welcome asked again", none, true, true, false, row(Kind::firstRun, Step::welcome), "");
    add("forced welcome", ScreenID::onboardingWelcome, true, false, false, row(Kind::firstRun, Step::welcome),
        "screen-onboardingWelcome");
    // The access flag moves the step on to access, but the identifier still names the screen that
    // was forced.
    add("forced welcome, access asked", ScreenID::onboardingWelcome, true, false, true,
        row(Kind::firstRun, Step::access), "screen-onboardingWelcome");
    add("forced access", ScreenID::onboardingAccess, false, false, false, row(Kind::firstRun, Step::access),
        "screen-onboardingAccess");
    add("forced extras", ScreenID::onboardingExtras, true, false, false, row(Kind::firstRun, Step::extras),
        "screen-onboardingExtras");
    // A forced screen is stronger than the flags: settings appear although onboarding is not
    // completed and the welcome is asked for.
    add("forced settings", ScreenID::settings, false, true, false, row(Kind::settings, Step::welcome),
        "screen-settings");
    // A forced overview skips the first run as well, but unlike the other forced screens here it
    // leaves the identifier empty.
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
    // The step counts only in the first run. Rows of another kind carry Step::welcome as a filler
    // that is not compared.
    if (choice.kind == ContentChoice::Kind::firstRun) QCOMPARE(static_cast<int>(choice.step), step);
    QCOMPARE(choice.identifier, identifier);
}

void LaunchTest::termAndIntQuitTheLoop() {
    // The underscore is needed because Qt defines "signals" as a macro. The object must exist
    // before the first raise, since the default action of SIGTERM would end the test process.
    QuitSignals signals_;
    QVERIFY(signals_.isInstalled());
    QSignalSpy spy(&signals_, &QuitSignals::quitRequested);
    std::raise(SIGTERM);
    // QTRY_COMPARE runs the event loop while it waits, so the Qt signal may arrive after raise()
    // has returned.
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
    // Nobody listens at this path yet, so handing over must fail instead of reporting success.
    QVERIFY(!SingleInstance::forward(name, {"/a"}, 200));

    SingleInstance first(name, [&received](std::vector<std::string> paths) { received.push_back(std::move(paths)); });
    QVERIFY(first.listen());
    // A space and a byte that is not UTF-8 must survive the trip. The window lives in this same
    // thread, so its callback is awaited through the event loop.
    QVERIFY(SingleInstance::forward(name, {"/srv/a b", "/tmp/caf\xE9"}));
    QTRY_COMPARE(received.size(), 1u);
    QCOMPARE(received.front(), (std::vector<std::string>{"/srv/a b", "/tmp/caf\xE9"}));

    // Only the owner may connect.
    QCOMPARE(QFileInfo(name).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());

    // A socket file left by a window that died is taken over.
    QTemporaryDir other;
    const QString stale = other.filePath(QStringLiteral("stale.socket"));
    // An ordinary file is enough here: any existing entry at the path makes a bind fail, so
    // listen() has to clear it first.
    QFile(stale).open(QIODevice::WriteOnly);
    SingleInstance second(stale, [](std::vector<std::string>) {});
    QVERIFY(second.listen());
}

void LaunchTest::malformedMessagesAreDropped() {
    const std::optional<QByteArray> frame = SingleInstance::encode({"/a", "/b"});
    QVERIFY(frame);
    QCOMPARE(SingleInstance::decode(*frame), (std::optional<std::vector<std::string>>{{"/a", "/b"}}));
    // An empty list is a valid message and decodes to an empty list, which is different from the
    // nullopt of a malformed one.
    QCOMPARE(SingleInstance::decode(SingleInstance::encode({}).value()), std::optional(std::vector<std::string>{}));
    // With its last byte missing, the frame is shorter than its length field announces.
    QVERIFY(!SingleInstance::decode(frame->left(frame->size() - 1)));
    // The big-endian length 2 agrees with the two bytes that follow, but the body lacks the
    // closing zero byte that the Python sender further down does add. The explicit size 6 is
    // needed because QByteArray would otherwise stop at the first zero.
    QVERIFY(!SingleInstance::decode(QByteArray("\0\0\0\2/a", 6)));
    // Two bytes cannot even hold the four-byte length.
    QVERIFY(!SingleInstance::decode(QByteArray("\0\0", 2)));
    // A path as long as the whole message limit yields nullopt, not an oversized frame.
    QVERIFY(!SingleInstance::encode({std::string(SingleInstance::maximumMessage, 'x')}));

    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("velorin.socket"));
    int calls = 0;
    SingleInstance window(name, [&calls](std::vector<std::string>) { ++calls; });
    QVERIFY(window.listen());
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(1000));
    // The first four bytes announce a body of 4294967295 bytes, but only four follow. The window
    // has to hang up on the length alone; waiting for the rest would leave the connection open and
    // fail the check below.
    socket.write(QByteArray("\xFF\xFF\xFF\xFFjunk", 8));
    QVERIFY(socket.waitForBytesWritten(1000));
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(calls, 0);
}

void LaunchTest::onlyAbsolutePathsAndSoManyAreTaken() {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("velorin.socket"));
    std::vector<std::vector<std::string>> received;
    SingleInstance window(name, [&received](std::vector<std::string> paths) { received.push_back(std::move(paths)); });
    QVERIFY(window.listen());
    // Only "/a" and the numbered paths start with a slash. That makes 101 absolute paths, so the
    // test holds only while maximumPaths is at most 101.
    std::vector<std::string> sent{"relative/folder", "/a", "./b", "~/c"};
    for (std::size_t i = 0; i < 100; ++i) sent.push_back("/p" + std::to_string(i));
    QVERIFY(SingleInstance::forward(name, sent));
    QTRY_COMPARE(received.size(), 1u);
    QCOMPARE(received.front().size(), SingleInstance::maximumPaths);
    QCOMPARE(received.front().front(), std::string("/a"));
    // "/a" takes the first place and the numbered paths, which start at 0, fill the rest. With a
    // limit of 3 the list would be /a, /p0, /p1, so the last number is the limit minus 2.
    QCOMPARE(received.front().back(), "/p" + std::to_string(SingleInstance::maximumPaths - 2));
}

void LaunchTest::theSocketLivesOnlyInAPrivateFolder() {
    QTemporaryDir base;
    const QByteArray root = QFile::encodeName(base.path());
    const uid_t me = ::getuid();
    // The subfolder carries the user id, so user 1000 gets /velorin-1000 and users who share a
    // cache folder do not collide.
    const QByteArray own = "/velorin-" + QByteArray::number(me);
    const auto folder = [&](const QByteArray& name, mode_t mode) {
        // The umask can take bits away from the mode given to mkdir, so chmod sets the exact mode
        // afterwards.
        const QByteArray path = root + "/" + name;
        ::mkdir(path.constData(), 0700);
        ::chmod(path.constData(), mode);
        return path;
    };
    const QByteArray privateRun = folder("run", 0700);
    const QByteArray openRun = folder("open", 0755);
    const QByteArray cache = folder("cache", 0755);
    // The link's target would be accepted on its own, so a refusal can only come from the link.
    QVERIFY(::symlink(privateRun.constData(), (root + "/link").constData()) == 0);
    // A Unix socket address on Linux holds 108 bytes. The 100 letters with their slash, at least
    // 10 bytes for the user's subfolder and 15 for the socket name already make 126.
    const QByteArray longCache = root + "/" + QByteArray(100, 'c');

    struct Case {
        const char* what;
        SingleInstance::Places places;
        std::optional<QByteArray> socket;
    };
    // Places are given as runtime folder, cache folder, home and user id. The runtime folder
    // counts only when it is absolute, no link and closed to others. Otherwise the user's
    // subfolder in the cache folder is taken, and without an absolute cache folder the one in
    // .cache under home. If nothing fits, the result is nullopt.
    const Case cases[] = {
        {"runtime folder", {privateRun, cache, root, me}, privateRun + "/velorin.socket"},
        {"runtime folder open to others", {openRun, cache, root, me}, cache + own + "/velorin.socket"},
        {"no runtime folder", {"", cache, root, me}, cache + own + "/velorin.socket"},
        {"relative runtime folder", {"run", cache, root, me}, cache + own + "/velorin.socket"},
        {"runtime folder through a link", {root + "/link", cache, root, me}, cache + own + "/velorin.socket"},
        {"no cache folder given", {"", "", root + "/home", me}, root + "/home/.cache" + own + "/velorin.socket"},
        {"relative cache folder", {"", "cache", root + "/home2", me}, root + "/home2/.cache" + own + "/velorin.socket"},
        {"nowhere", {"", "", "", me}, std::nullopt},
        {"too long for a socket", {"", longCache, root, me}, std::nullopt},
    };
    // The two cases that fall back to .cache have a home each, so the second cannot profit from
    // folders that the first left behind.
    QVERIFY(::mkdir((root + "/home").constData(), 0700) == 0);
    QVERIFY(::mkdir((root + "/home2").constData(), 0700) == 0);
    for (const Case& c : cases) {
        const std::optional<QString> socket = SingleInstance::socketPath(c.places);
        const std::optional<QString> expected =
            c.socket ? std::optional(QFile::decodeName(*c.socket)) : std::optional<QString>();
        QVERIFY2(socket == expected, c.what);
    }
    // The folder of our own is private even when it was there before with a looser mode.
    struct stat status {};
    // The folder exists because earlier cases made socketPath create it; without them this chmod
    // would fail.
    QVERIFY(::chmod((cache + own).constData(), 0755) == 0);
    QVERIFY(SingleInstance::socketPath({"", cache, root, me}));
    QVERIFY(::lstat((cache + own).constData(), &status) == 0);
    // The mask drops the file type and keeps all mode bits, so a leftover set-id or sticky bit
    // would fail too.
    QCOMPARE(status.st_mode & 07777, mode_t(0700));

    // Folders that another user owns are never used.
    if (::geteuid() != 0) QSKIP("taking a folder's ownership away needs root");
    // The mode is right and only the owner is wrong, so the fall back to the cache folder must
    // come from the ownership check.
    const QByteArray theirs = folder("theirs", 0700);
    QVERIFY(::chown(theirs.constData(), otherUser, otherUser) == 0);
    QCOMPARE(SingleInstance::socketPath({theirs, cache, root, me}), std::optional(QFile::decodeName(cache + own + "/velorin.socket")));
    // Here the cache folder is fine, but the user's subfolder in it already belongs to someone
    // else. The search ends there with nullopt and does not go on to home.
    const QByteArray taken = folder("taken", 0755);
    QVERIFY(::mkdir((taken + own).constData(), 0700) == 0);
    QVERIFY(::chown((taken + own).constData(), otherUser, otherUser) == 0);
    QCOMPARE(SingleInstance::socketPath({"", taken, root, me}), std::optional<QString>());
}

// Another user who listens first at the socket's place learns nothing: the launch sees that the
// listener is not its own user and hands over no path.
void LaunchTest::anotherUsersListenerIsHandedNothing() {
    if (!canRunAsOtherUser()) QSKIP("needs root, setpriv and python3 to run a listener as another user");
    QTemporaryDir folder;
    // QTemporaryDir makes a folder for its owner only, in which the other user could not create a
    // socket.
    openToAll(folder.path());
    const QString name = folder.filePath(QStringLiteral("velorin.socket"));
    // The program prints "ready" once it listens, takes one connection and finally prints how many
    // bytes it received.
    const QString listener = QStringLiteral(
        "import os, socket, sys\n"
        "s = socket.socket(socket.AF_UNIX)\n"
        "s.bind(sys.argv[1]); os.chmod(sys.argv[1], 0o777); s.listen(1)\n"
        "print('ready', flush=True)\n"
        "s.settimeout(10); c, _ = s.accept(); c.settimeout(3); got = b''\n"
        "try:\n"
        "    while True:\n"
        "        d = c.recv(65536)\n"
        "        if not d: break\n"
        "        got += d\n"
        "except OSError: pass\n"
        "print(len(got), flush=True)\n");
    const auto process = asOtherUser(listener, {name});
    QVERIFY(process->waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(process->canReadLine(), 10000);
    // Without this wait forward could fail simply because nobody listens yet, and the test would
    // prove nothing.
    QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));

    QVERIFY(!SingleInstance::forward(name, {"/home/someone/Private"}, 2000));
    QVERIFY(process->waitForFinished(10000));
    // The "ready" line has been read already, so only the byte count is left. Zero means that the
    // listener's user was checked before anything was written.
    QCOMPARE(process->readAllStandardOutput().trimmed(), QByteArray("0"));
}

// A message from another user is dropped unread, even on a socket that anyone can reach.
void LaunchTest::anotherUsersMessageIsDropped() {
    if (!canRunAsOtherUser()) QSKIP("needs root, setpriv and python3 to connect as another user");
    QTemporaryDir folder;
    openToAll(folder.path());
    const QString name = folder.filePath(QStringLiteral("velorin.socket"));
    std::vector<std::vector<std::string>> received;
    SingleInstance window(name, [&received](std::vector<std::string> paths) { received.push_back(std::move(paths)); });
    QVERIFY(window.listen());
    // This comes after listen(), which restricts the socket to its owner. With the mode opened,
    // file permissions no longer stop the sender and only the check of its user can.
    openToAll(name);
    // The window may close the connection before the message is even sent: a broken pipe is a closed
    // connection too. One still open after ten seconds is not.
    const QString sender = QStringLiteral(
        "import socket, struct, sys\n"
        "c = socket.socket(socket.AF_UNIX); c.connect(sys.argv[1]); c.settimeout(10)\n"
        "body = b'/from/another/user\\0'\n"
        "try:\n"
        "    c.sendall(struct.pack('>I', len(body)) + body)\n"
        "    print('closed' if c.recv(1) == b'' else 'open', flush=True)\n"
        "except (BrokenPipeError, ConnectionResetError): print('closed', flush=True)\n"
        "except socket.timeout: print('open', flush=True)\n");
    const auto process = asOtherUser(sender, {name});
    QVERIFY(process->waitForStarted(5000));
    // The window needs this thread's event loop to accept and close the connection, and
    // waitForFinished would block it. The limit is longer than the sender's own ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(process->state() == QProcess::NotRunning, 15000);
    const QByteArray said = process->readAllStandardOutput().trimmed();
    QVERIFY2(said == "closed", (said + " | " + process->readAllStandardError()).constData());
    // Gives a late callback time to arrive before the list is expected to be empty.
    QTest::qWait(50);
    QVERIFY(received.empty());

    // The window's own user still gets through.
    QVERIFY(SingleInstance::forward(name, {"/mine"}));
    QTRY_COMPARE(received.size(), 1u);
    QCOMPARE(received.front(), std::vector<std::string>{"/mine"});
}

void LaunchTest::mountChangesComeOncePerTurn() {
    int calls = 0;
    MountWatcher watcher([&calls] { ++calls; });
    QVERIFY(watcher.isWatching());
    // Both changes fall into the same turn of the event loop: no call happens inside changed(),
    // and one call covers the two afterwards.
    watcher.changed();
    watcher.changed();
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);
    // The extra wait would reveal a second call that was merely late.
    QTest::qWait(20);
    QCOMPARE(calls, 1);
    // A change after the call has been made must schedule a new one, so the merging does not
    // outlast its turn.
    watcher.changed();
    QTRY_COMPARE(calls, 2);

    // A file that cannot be opened leaves a usable object that reports that it is not watching.
    MountWatcher unreadable([] {}, nullptr, "/proc/no/such/mountinfo");
    QVERIFY(!unreadable.isWatching());
}
