#include "SystemWorkspaceTest.h"

#include <set>

#include <QtTest>

#include "Sondrel/shell/system/SystemWorkspace.h"

using namespace Sondrel;

namespace {

// Services that start nothing and record what they were asked.
struct Recorder {
    std::optional<std::string> terminal;
    std::set<std::string> installed;
    std::vector<std::string> looked;
    std::vector<SystemWorkspace::Spawn> spawned;
    std::expected<pid_t, int> spawnResult = 4242;
    std::vector<QStringList> shown;
    std::function<void(bool)> answer;
    std::vector<QByteArray> opened;

    SystemWorkspace::Services services() {
        return {
            .terminalVariable = [this] { return terminal; },
            .findExecutable = [this](const std::string& name) -> std::optional<std::string> {
                looked.push_back(name);
                if (!installed.contains(name)) return std::nullopt;
                return "/usr/bin/" + name;
            },
            .spawn = [this](const SystemWorkspace::Spawn& spawn) {
                spawned.push_back(spawn);
                return spawnResult;
            },
            .showItems = [this](const QStringList& uris, std::function<void(bool)> answered) {
                shown.push_back(uris);
                answer = std::move(answered);
            },
            .openDetached = [this](const QByteArray& url) {
                opened.push_back(url);
                return true;
            },
            .openUrl = [](const QUrl&) { return true; },
        };
    }
};

} // namespace

void SystemWorkspaceTest::urlsCarryThePathsExactBytes() {
    const struct {
        std::string path;
        QByteArray url;
    } rows[] = {
        {"/home/u/My Files", "file:///home/u/My%20Files"},
        {"/tmp/a%b#c?d", "file:///tmp/a%25b%23c%3Fd"},
        {"/tmp/line\nbreak", "file:///tmp/line%0Abreak"},
        {"/tmp/-leading", "file:///tmp/-leading"},
        {"/tmp/caf\xc3\xa9", "file:///tmp/caf%C3%A9"},
        {"/tmp/bad\xff\xfe", "file:///tmp/bad%FF%FE"},
        {"/tmp/keep-._~", "file:///tmp/keep-._~"},
    };
    for (const auto& row : rows) {
        QCOMPARE(SystemWorkspace::fileUrl(row.path), row.url);
        // The QUrl keeps the bytes, and its folder's URL is made from them too.
        const QUrl url = SystemWorkspace::fileQUrl(row.path);
        QCOMPARE(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(), row.path);
        QCOMPARE(SystemWorkspace::parentUrl(url), QByteArray("file:///") + (row.path.starts_with("/home/u") ? "home/u" : "tmp"));
    }
    QCOMPARE(SystemWorkspace::parentUrl(SystemWorkspace::fileQUrl("/top")), QByteArray("file:///"));
}

void SystemWorkspaceTest::theTerminalIsFoundInOrder() {
    const std::string terminal(SystemWorkspace::terminalIdentifier);
    struct Row {
        const char* name;
        std::optional<std::string> variable;
        std::set<std::string> installed;
        std::optional<std::string> found;
        std::vector<std::string> looked;
    };
    const std::vector<Row> rows{
        {"$TERMINAL first", "kitty", {"kitty", "xterm"}, "/usr/bin/kitty", {"kitty"}},
        {"$TERMINAL with arguments is one name", "kitty -e sh", {"kitty", "konsole"}, "/usr/bin/konsole",
         {"kitty -e sh", "x-terminal-emulator", "gnome-terminal", "konsole"}},
        {"$TERMINAL missing: the list", "missing", {"xterm"}, "/usr/bin/xterm",
         {"missing", "x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}},
        {"the Debian alternative before the rest", std::nullopt, {"x-terminal-emulator", "xterm"}, "/usr/bin/x-terminal-emulator",
         {"x-terminal-emulator"}},
        {"none", std::nullopt, {}, std::nullopt, {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}},
    };
    for (const Row& row : rows) {
        Recorder recorder;
        recorder.terminal = row.variable;
        recorder.installed = row.installed;
        SystemWorkspace workspace(recorder.services());
        QVERIFY2(workspace.programFor(terminal) == row.found, row.name);
        QVERIFY2(recorder.looked == row.looked, row.name);
    }
    Recorder recorder;
    recorder.installed = {"xterm"};
    QVERIFY(!SystemWorkspace(recorder.services()).programFor("org.example.Other"));
}

void SystemWorkspaceTest::theTerminalStartsInTheFolder() {
    Recorder recorder;
    SystemWorkspace workspace(recorder.services());
    const std::string folder = "/tmp/-x y\nz\xff%#?";
    QCOMPARE(*workspace.startIn(folder, "/usr/bin/xterm"), pid_t(4242));
    QCOMPARE(recorder.spawned.size(), std::size_t(1));
    // The folder is the working folder, never an argument: nothing can read it as an option.
    QCOMPARE(recorder.spawned[0].program, std::string("/usr/bin/xterm"));
    QVERIFY(recorder.spawned[0].arguments.empty());
    QCOMPARE(recorder.spawned[0].workingFolder, folder);

    recorder.spawnResult = std::unexpected(ENOENT);
    QVERIFY(!workspace.startIn(folder, "/usr/bin/xterm").has_value());
    // A start that gives neither an error nor a process is an error.
    recorder.spawnResult = 0;
    QVERIFY(!workspace.startIn(folder, "/usr/bin/xterm").has_value());
}

void SystemWorkspaceTest::revealFallsBackToTheFolder() {
    const QList<QUrl> items{SystemWorkspace::fileQUrl("/tmp/a b/one"), SystemWorkspace::fileQUrl("/tmp/a b/two"),
                            SystemWorkspace::fileQUrl("/srv/\xff")};
    {
        Recorder recorder;
        SystemWorkspace workspace(recorder.services());
        workspace.revealInFinder(items);
        const std::vector<QStringList> shown{{"file:///tmp/a%20b/one", "file:///tmp/a%20b/two", "file:///srv/%FF"}};
        QCOMPARE(recorder.shown, shown);
        recorder.answer(true);
        QCOMPARE(workspace.lastRevealAnswered(), std::optional<bool>(true));
        QTest::qWait(static_cast<int>(SystemWorkspace::busWait.count()) + 200);
        QVERIFY(recorder.opened.empty());
    }
    {
        // The file manager gives an error: each folder once, at once.
        Recorder recorder;
        SystemWorkspace workspace(recorder.services());
        workspace.revealInFinder(items);
        recorder.answer(false);
        QCOMPARE(recorder.opened, (std::vector<QByteArray>{"file:///tmp/a%20b", "file:///srv"}));
        QCOMPARE(workspace.lastRevealAnswered(), std::optional<bool>(true));
    }
    {
        // No answer at all: the folders after the wait, and a late answer changes nothing.
        Recorder recorder;
        SystemWorkspace workspace(recorder.services());
        workspace.revealInFinder(items);
        QVERIFY(recorder.opened.empty());
        QTRY_COMPARE_WITH_TIMEOUT(recorder.opened.size(), std::size_t(2), 10'000);
        recorder.answer(true);
        QCOMPARE(recorder.opened.size(), std::size_t(2));
    }
}
