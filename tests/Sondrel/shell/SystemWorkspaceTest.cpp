/*
 * Drives SystemWorkspace through its Services, a set of replaceable functions, to check file URLs,
 * the search for a terminal, starting it and revealing files. Recorder supplies functions that
 * note what was asked and reply as the test decides, so no terminal or file manager starts. The
 * last test swaps in the system's folder opener and gives it a small script to run. A Recorder is
 * declared before the workspace that uses it, because the functions point back into it.
 */
#include "SystemWorkspaceTest.h"

#include <set>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/shell/system/SystemWorkspace.h"

using namespace Sondrel;

namespace {

// Services that start nothing and record what they were asked.
struct Recorder {
    std::optional<std::string> terminal;
    std::set<std::string> installed;
    // Names in the order they were asked for, found or not, so a test can check where a search
    // stopped.
    std::vector<std::string> looked;
    std::vector<SystemWorkspace::Spawn> spawned;
    // What spawn returns: a process id, or an errno value as the error.
    std::expected<pid_t, int> spawnResult = 4242;
    std::vector<QStringList> shown;
    // Stored instead of called, so the test decides when the file manager answers, or that it
    // never does.
    std::function<void(bool)> answer;
    std::vector<QByteArray> opened;
    // Whether the desktop's handler opens a folder.
    bool folderOpens = true;

    // The functions capture this, so the Recorder must stay alive and in place as long as a
    // workspace built from them may call them.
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
            .openFolder = [this](const QByteArray& url, std::function<void(bool)> done) {
                opened.push_back(url);
                // Replies before returning, which lets the tests check the outcome right after the
                // call that opened the folder.
                done(folderOpens);
            },
            .openUrl = [](const QUrl&) { return true; },
        };
    }
};

} // namespace

// Paths are bytes, not text: the row with \xff\xfe isn't valid UTF-8 and must still come through
// unchanged. Characters with a meaning in URLs, such as %, # and ?, have to be escaped or they
// would cut the path short.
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
        // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding it gives
        // back the raw bytes to compare.
        QCOMPARE(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(), row.path);
        // Only the first row lies in /home/u; the others are directly in /tmp.
        QCOMPARE(SystemWorkspace::parentUrl(url), QByteArray("file:///") + (row.path.starts_with("/home/u") ? "home/u" : "tmp"));
    }
    // The parent of a top-level entry is the root, which keeps its slash.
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
    // The whole value of $TERMINAL is looked up as one name: "kitty -e sh" isn't found although
    // kitty is installed, so the search moves down the built-in list to konsole.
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
        // Comparing the complete list shows both the order and that the search ends at the first
        // hit.
        QVERIFY2(recorder.looked == row.looked, row.name);
    }
    Recorder recorder;
    recorder.installed = {"xterm"};
    // An identifier other than the terminal's finds no program, even with a terminal installed.
    QVERIFY(!SystemWorkspace(recorder.services()).programFor("org.example.Other"));
}

void SystemWorkspaceTest::theTerminalStartsInTheFolder() {
    Recorder recorder;
    SystemWorkspace workspace(recorder.services());
    // A leading dash, a space, a newline, an invalid byte and URL characters: the name must arrive
    // unescaped and unsplit.
    const std::string folder = "/tmp/-x y\nz\xff%#?";
    QCOMPARE(*workspace.startIn(folder, "/usr/bin/xterm"), pid_t(4242));
    QCOMPARE(recorder.spawned.size(), std::size_t(1));
    // The folder is the working folder, never an argument: nothing can read it as an option.
    QCOMPARE(recorder.spawned[0].program, std::string("/usr/bin/xterm"));
    QVERIFY(recorder.spawned[0].arguments.empty());
    QCOMPARE(recorder.spawned[0].workingFolder, folder);

    // An error from spawn has to reach the caller as an error, not as a process id.
    recorder.spawnResult = std::unexpected(ENOENT);
    QVERIFY(!workspace.startIn(folder, "/usr/bin/xterm").has_value());
    // A start that gives neither an error nor a process is an error.
    recorder.spawnResult = 0;
    QVERIFY(!workspace.startIn(folder, "/usr/bin/xterm").has_value());
}

// What the user is told comes from the file manager's answer, or from the folders' opening when it
// gives an error or none.
void SystemWorkspaceTest::revealFallsBackToTheFolder() {
    // Three items in two folders: the first two share "/tmp/a b", which the fallback must open
    // once. The third has a byte that isn't valid UTF-8.
    const QList<QUrl> items{SystemWorkspace::fileQUrl("/tmp/a b/one"), SystemWorkspace::fileQUrl("/tmp/a b/two"),
                            SystemWorkspace::fileQUrl("/srv/\xff")};
    std::vector<bool> answers;
    // Collects every answer instead of the last one, so a second report for the same request would
    // be noticed.
    const auto record = [&answers](bool shown) { answers.push_back(shown); };
    {
        Recorder recorder;
        SystemWorkspace workspace(recorder.services());
        workspace.revealInFinder(items, record);
        const std::vector<QStringList> shown{{"file:///tmp/a%20b/one", "file:///tmp/a%20b/two", "file:///srv/%FF"}};
        QCOMPARE(recorder.shown, shown);
        QVERIFY(answers.empty());
        recorder.answer(true);
        QCOMPARE(answers, std::vector<bool>{true});
        // Waits 200 ms beyond the workspace's own limit, to show that a good answer also cancels
        // the fallback that follows a silence.
        QTest::qWait(static_cast<int>(SystemWorkspace::busWait.count()) + 200);
        QVERIFY(recorder.opened.empty());
        QCOMPARE(answers, std::vector<bool>{true});
    }
    const struct {
        const char* name;
        bool folderOpens;
    } fallbacks[] = {{"the folders open", true}, {"no folder opens", false}};
    for (const auto& fallback : fallbacks) {
        // The file manager gives an error: each folder once, at once.
        answers.clear();
        Recorder recorder;
        recorder.folderOpens = fallback.folderOpens;
        SystemWorkspace workspace(recorder.services());
        workspace.revealInFinder(items, record);
        recorder.answer(false);
        QCOMPARE(recorder.opened, (std::vector<QByteArray>{"file:///tmp/a%20b", "file:///srv"}));
        // One answer for the whole request, although two folders were opened.
        QCOMPARE(answers, std::vector<bool>{fallback.folderOpens});
    }
    for (const auto& fallback : fallbacks) {
        // No answer at all: the folders after the wait, and a late answer changes nothing.
        answers.clear();
        Recorder recorder;
        recorder.folderOpens = fallback.folderOpens;
        SystemWorkspace workspace(recorder.services());
        workspace.revealInFinder(items, record);
        // Before the event loop runs, neither the folders nor an answer may appear: silence isn't
        // a failure until the wait is over.
        QVERIFY(recorder.opened.empty());
        QVERIFY(answers.empty());
        // Returns as soon as both folders are open; the ten seconds only bound a failing run.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.opened.size(), std::size_t(2), 10'000);
        QCOMPARE(answers, std::vector<bool>{fallback.folderOpens});
        // The kept callback can still fire after the fallback has finished, and must then neither
        // open folders nor report again.
        recorder.answer(true);
        QCOMPARE(recorder.opened.size(), std::size_t(2));
        QCOMPARE(answers, std::vector<bool>{fallback.folderOpens});
    }
    // Nothing to show is not shown, and nobody is asked.
    answers.clear();
    Recorder recorder;
    // The workspace is a temporary and gone after this statement, so the answer for an empty list
    // has to come during the call.
    SystemWorkspace(recorder.services()).revealInFinder({}, record);
    QCOMPARE(answers, std::vector<bool>{false});
    QVERIFY(recorder.shown.empty());
}

// The desktop's handler is a real program, found on the search path: a missing one or one that fails
// shows nothing; one that ends well shows the folder.
void SystemWorkspaceTest::theFolderHandlersEndTellsWhetherItShowed() {
    const struct {
        const char* name;
        // Absent means that no handler file is written at all.
        std::optional<int> exitCode;
        bool shown;
    } cases[] = {{"no handler", std::nullopt, false}, {"a handler that fails", 3, false}, {"a handler that opens", 0, true}};
    Recorder recorder;
    SystemWorkspace::Services services = recorder.services();
    services.openFolder = SystemWorkspace::Services::system().openFolder;
    // The file manager refuses at once, so each case goes straight to the folder opener.
    services.showItems = [](const QStringList&, std::function<void(bool)> answered) { answered(false); };
    const QByteArray path = qgetenv("PATH");
    for (const auto& each : cases) {
        // An empty folder becomes the whole search path, which keeps the machine's own xdg-open
        // from being found.
        const QTemporaryDir bin;
        QVERIFY(bin.isValid());
        if (each.exitCode) {
            QFile handler(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(handler.open(QIODevice::WriteOnly));
            handler.write("#!/bin/sh\nexit " + QByteArray::number(*each.exitCode) + "\n");
            // Closed before it is run, since Linux refuses to execute a file that is still open
            // for writing.
            handler.close();
            QVERIFY(handler.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        // Empty until the answer comes, which tells "not yet" from a false answer.
        std::optional<bool> shown;
        qputenv("PATH", bin.path().toLocal8Bit());
        SystemWorkspace(services).revealInFinder({SystemWorkspace::fileQUrl("/tmp/one")}, [&shown](bool answer) { shown = answer; });
        // The search path is changed only during the call, so the handler has to be looked up
        // there and then. The script's own shell is given by full path and doesn't need it.
        qputenv("PATH", path);
        // The temporary workspace no longer exists while this waits, so the answer must not depend
        // on it.
        QTRY_VERIFY2_WITH_TIMEOUT(shown.has_value(), each.name, 10'000);
        QVERIFY2(*shown == each.shown, each.name);
    }
}
