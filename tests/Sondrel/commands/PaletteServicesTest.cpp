/*
 * Exercises the model services behind the command palette: going to a typed path, searching names
 * in the background, asking for a command's argument, choosing a folder to check for duplicates
 * and making a problem report. Background work waits in the fixture's queues until a test runs it,
 * so a test can replace or close a scan between a search and the delivery of its result. Prompts,
 * workspace, clock and folder picker are swapped for controlled ones. Outcomes are read from the
 * model's state and from what the fakes recorded.
 */
#include "Sondrel/commands/PaletteServicesTest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/CommandsFixture.h"
#include "Sondrel/commands/ExpandTilde.h"
#include "Sondrel/fakes/FakeProblemReportPrompts.h"
#include "Sondrel/fakes/FakeWorkspace.h"
#include "Tarnwick/search/NameIndex.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// Sets $XDG_CACHE_HOME while it lives.
class CacheHome {
public:
    // Both members are read in the initialisers, before the body overwrites the variable.
    explicit CacheHome(const QByteArray& path) : old_(qgetenv("XDG_CACHE_HOME")), had_(qEnvironmentVariableIsSet("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", path);
    }
    // A variable that wasn't set is removed, not set to empty, because the environment is shared
    // by the whole process and later tests would see the difference.
    ~CacheHome() {
        if (had_)
            qputenv("XDG_CACHE_HOME", old_);
        else
            qunsetenv("XDG_CACHE_HOME");
    }

private:
    // Empty both when the variable was unset and when it was set to nothing; `had_` tells the two
    // apart.
    QByteArray old_;
    bool had_;
};

// Keeps its own pointers to the fakes it hands to the model, so a test can set their answers
// beforehand and read what was asked and opened afterwards.
struct ReportFixture : CommandsFixture {
    std::shared_ptr<FakeProblemReportPrompts> prompts = std::make_shared<FakeProblemReportPrompts>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    ReportFixture() {
        model->problemReportPrompts = prompts;
        model->workspace = workspace;
    }
};

} // namespace

// Whitespace around the path and slashes at its end go, except that the root keeps one slash. A
// leading tilde is replaced when it stands alone or before a slash: "~/Documents/" gives
// "/home/ann/Documents". Nothing else is normalised.
void PaletteServicesTest::expandTildeAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("tilde with spaces around") << "  ~  " << "/home/ann";
    QTest::newRow("below the home, trailing slash") << "~/Documents/" << "/home/ann/Documents";
    QTest::newRow("the root stays") << "/" << "/";
    QTest::newRow("slashes only") << "///" << "/";
    QTest::newRow("another user's tilde as typed") << "~name/x" << "~name/x";
    QTest::newRow("a tilde inside") << "/a/~/b" << "/a/~/b";
    QTest::newRow("line breaks around") << "\n/srv/data/\t" << "/srv/data";
    QTest::newRow("relative stays relative") << "data/x" << "data/x";
    QTest::newRow("dot parts stay") << "/./home" << "/./home";
}

void PaletteServicesTest::expandTildeAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, expanded);
    // The home is passed in, so the result doesn't depend on who runs the tests.
    QCOMPARE(QString::fromStdString(expandTilde(typed, "/home/ann")), expanded);
}

void PaletteServicesTest::goToPath_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // the Explore path, empty for a miss
    QTest::addColumn<QString>("message"); // the problem's message, empty for a hit
    QTest::newRow("a folder below the home") << "~/data/docs/" << "/home/ann/data/docs" << "";
    QTest::newRow("the root of the scan") << " /home/ann/data " << "/home/ann/data" << "";
    QTest::newRow("a file") << "/home/ann/data/a.mov" << "/home/ann/data/a.mov" << "";
    // The message names the expanded path. In the next row "~ann" stays as typed, even though the
    // home is /home/ann.
    QTest::newRow("outside the scan") << "~/Desktop" << "" << "/home/ann/Desktop isn't in this scan.";
    QTest::newRow("another user's tilde") << "~ann/data" << "" << "~ann/data isn't in this scan.";
    QTest::newRow("relative") << "data/docs" << "" << "data/docs isn't in this scan.";
    // Paths are compared as text with the scan's: the file system would take this for the scan's
    // root, but the lookup misses.
    QTest::newRow("a dot part") << "/home/ann/./data" << "" << "/home/ann/./data isn't in this scan.";
    QTest::newRow("a control character is shown escaped") << QString("/home/ann/x\u0001y") << ""
                                                           << "/home/ann/x\\x01y isn't in this scan.";
    // The message must carry a very long path whole, without shortening it.
    const QString longPath = "/" + QString(10'000, 'x');
    QTest::newRow("ten thousand characters") << longPath << "" << longPath + " isn't in this scan.";
}

void PaletteServicesTest::goToPath() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    CommandsFixture fixture;
    fixture.model->homePath = "/home/ann";
    fixture.show(CommandsTree::result());
    fixture.model->goToPath(typed);
    // A miss leaves the screen where it was and reports a problem that lists the one path and
    // offers no rescan. A hit reports nothing and opens Explore on the path.
    if (shown.isEmpty()) {
        QCOMPARE(fixture.model->destination(), Destination::overview());
        QVERIFY(fixture.model->actionProblem());
        QCOMPARE(fixture.model->actionProblem()->message, std::optional<QString>(message));
        QCOMPARE(fixture.model->actionProblem()->state, EmptyStateKind(EmptyStateKind::Case::itemChanged));
        QVERIFY(!fixture.model->actionProblem()->rescanPath);
        QCOMPARE(fixture.model->actionProblem()->paths.size(), size_t(1));
    } else {
        QVERIFY(!fixture.model->actionProblem());
        QCOMPARE(fixture.model->destination(), Destination::explore(shown.toStdString()));
    }
}

// Without a scan there is nothing to look in, so even a path that would miss raises no problem.
void PaletteServicesTest::goToPathWithoutScanDoesNothing() {
    CommandsFixture fixture;
    fixture.model->goToPath("/anything");
    QVERIFY(!fixture.model->actionProblem());
    QCOMPARE(fixture.model->destination(), Destination::overview());
}

void PaletteServicesTest::onlyTheNewestSearchIsApplied() {
    CommandsFixture fixture;
    fixture.show(CommandsTree::result());
    const uint64_t generation = fixture.model->activeScan()->tree->generation();
    std::vector<std::string> searched;
    // Records the query and still runs the index's own search. The view is copied into a string
    // because the text it points to may be gone after the call.
    fixture.model->nameSearcher = [&searched](const Tarnwick::NameIndex& index, std::string_view query) {
        searched.emplace_back(query);
        return index.search(query, 50);
    };
    // The first call queues a job at once. While it is unfinished, later calls leave just the
    // newest query waiting.
    fixture.model->searchPaletteNames("a.m");
    fixture.model->searchPaletteNames("doc");
    fixture.model->searchPaletteNames(" note "); // replaces "doc", which never runs
    QCOMPARE(fixture.userInitiated.count(), size_t(1)); // one search at a time
    // The two queues are stepped one job at a time: the first runs the search, the second delivers
    // its result. `runAll` would skip past the state checked next.
    fixture.userInitiated.runNext();
    fixture.gui.runNext(); // "a.m" finishes: stale, and the waiting query starts
    QCOMPARE(fixture.model->paletteNames(), Tarnwick::NameSearchResults{});
    QCOMPARE(fixture.model->paletteNamesGeneration(), std::nullopt);
    QCOMPARE(fixture.userInitiated.count(), size_t(1));
    fixture.runAll();
    // "doc" is missing because it was replaced while waiting, and " note " reached the searcher
    // trimmed.
    QCOMPARE(searched, (std::vector<std::string>{"a.m", "note"}));
    QCOMPARE(fixture.model->paletteNames().files, std::vector<int32_t>{fixture.node("docs/notes.txt")});
    QCOMPARE(fixture.model->paletteNamesGeneration(), std::optional<uint64_t>(generation));
    QCOMPARE(fixture.model->currentPaletteNames(), fixture.model->paletteNames());
    QVERIFY(!fixture.model->paletteSearch.running);
}

void PaletteServicesTest::aReplacedIndexDropsTheResult() {
    CommandsFixture fixture;
    fixture.show(CommandsTree::result());
    fixture.model->searchPaletteNames("docs");
    fixture.runAll();
    QCOMPARE(fixture.model->currentPaletteNames().folders, std::vector<int32_t>{fixture.node("docs")});

    // A search whose scan is replaced while it runs is dropped; the old result stays but is hidden.
    fixture.model->searchPaletteNames("movies");
    // The search runs against the old index, and the tree is replaced before the gui queue
    // delivers the result.
    fixture.userInitiated.runNext();
    fixture.show(CommandsTree::result());
    fixture.runAll();
    // Results are node numbers that mean something in one tree alone. `paletteNames` still holds
    // the old ones, while `currentPaletteNames` gives nothing once another tree is active.
    QCOMPARE(fixture.model->paletteNames().folders, std::vector<int32_t>{fixture.node("docs")});
    QCOMPARE(fixture.model->currentPaletteNames(), Tarnwick::NameSearchResults{});

    // A scan closed while a search runs: nothing is applied to any tree.
    fixture.model->searchPaletteNames("movies");
    fixture.userInitiated.runNext();
    // Same moment as above, but with no scan left to compare the result with.
    fixture.model->setActiveRoot(std::nullopt);
    fixture.runAll();
    QCOMPARE(fixture.model->currentPaletteNames(), Tarnwick::NameSearchResults{});
}

void PaletteServicesTest::blankQueriesAndIndexing() {
    CommandsFixture fixture;
    QVERIFY(!fixture.model->isIndexingPaletteNames("docs")); // no scan at all
    // The second argument says whether the name index exists. A shown scan without one counts as
    // indexing, though not for a blank query.
    fixture.show(CommandsTree::result(), false);
    QVERIFY(fixture.model->isIndexingPaletteNames("docs"));
    QVERIFY(!fixture.model->isIndexingPaletteNames("   "));
    fixture.model->searchPaletteNames("docs"); // no index yet: no search
    QCOMPARE(fixture.userInitiated.count(), size_t(0));

    fixture.show(CommandsTree::result(), true);
    QVERIFY(!fixture.model->isIndexingPaletteNames("docs"));
    fixture.model->searchPaletteNames("docs");
    fixture.runAll();
    QVERIFY(!fixture.model->paletteNames().folders.empty());
    // A blank query clears the earlier result and its generation at once, without queueing a job.
    fixture.model->searchPaletteNames(" \t ");
    QCOMPARE(fixture.userInitiated.count(), size_t(0));
    QCOMPARE(fixture.model->paletteNames(), Tarnwick::NameSearchResults{});
    QCOMPARE(fixture.model->paletteNamesGeneration(), std::nullopt);
}

void PaletteServicesTest::argumentMode() {
    CommandsFixture fixture;
    std::vector<QString> typed;
    AppCommand filter;
    filter.id = "filterByExtension";
    filter.argument = CommandArgument::text("Extension");
    filter.performText = [&typed](AppModel& model, const QString& text) {
        // On failure `QVERIFY` returns from this lambda alone, so nothing is recorded and the
        // comparison of `typed` below fails as well.
        QVERIFY(!model.isPaletteOpen()); // the palette closes before the action runs
        typed.push_back(text);
    };
    fixture.model->askForExtensionFilter(CommandRegistry{});
    QVERIFY(!fixture.model->isPaletteOpen()); // without the command nothing opens

    // Text left from an earlier use must be cleared on opening, or it would be submitted as the
    // argument.
    fixture.model->setPaletteQuery("left over");
    fixture.model->askForExtensionFilter(CommandRegistry({filter}));
    QVERIFY(fixture.model->isPaletteOpen());
    QCOMPARE(fixture.model->paletteArgument(), std::optional<AppCommand>(filter));
    QCOMPARE(fixture.model->paletteQuery(), QString());

    // The argument reaches the action as typed, with its leading space; any trimming is left to
    // the command.
    fixture.model->setPaletteQuery(" mov");
    fixture.model->submitPaletteArgument();
    QCOMPARE(typed, std::vector<QString>{" mov"});
    QVERIFY(!fixture.model->isPaletteOpen());
    QCOMPARE(fixture.model->paletteQuery(), QString());
    QVERIFY(!fixture.model->paletteArgument());

    fixture.model->submitPaletteArgument(); // nothing waits any more
    QCOMPARE(typed.size(), size_t(1));
}

void PaletteServicesTest::findDuplicatesInAChosenFolder() {
    CommandsFixture fixture;
    // Empty stands for a cancelled picker. The picker reads it by reference, so changing it alters
    // the next answer.
    std::optional<QUrl> chosen;
    fixture.model->folderPicker = [&chosen] { return chosen; };
    fixture.model->findDuplicatesInChosenFolder(); // cancelled
    QVERIFY(fixture.calls->empty());
    QCOMPARE(fixture.model->destination(), Destination::overview());

    // The slash at the end is dropped both from the service call and from the stored scope.
    chosen = QUrl::fromLocalFile("/media/data/");
    fixture.model->findDuplicatesInChosenFolder();
    QCOMPARE(*fixture.calls, std::vector<std::string>{"insights.checkDuplicates /media/data"});
    QCOMPARE(fixture.model->duplicatesScope(), std::optional<std::string>("/media/data"));
    QCOMPARE(fixture.model->destination(), Destination::insight(InsightKind::duplicates));

    // The root has to keep its slash, since dropping it would leave an empty path.
    chosen = QUrl::fromLocalFile("/");
    fixture.model->findDuplicatesInChosenFolder();
    QCOMPARE(fixture.model->duplicatesScope(), std::optional<std::string>("/"));
}

void PaletteServicesTest::reportProblemCancelled() {
    ReportFixture fixture;
    // The fake's `make` answer is left unset, which counts as cancelling: no second question, no
    // file and no problem.
    fixture.model->reportProblem();
    fixture.runAll();
    QCOMPARE(fixture.prompts->asked, QStringList{"make"});
    QVERIFY(fixture.workspace->reveals.empty() && fixture.workspace->opened.empty());
    QVERIFY(!fixture.model->actionProblem());
}

void PaletteServicesTest::reportProblemThatCannotBeMade() {
    QTemporaryDir folder;
    QFile blocker(folder.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The cache folder would lie below a plain file, so it can't be created, whatever rights the
    // tests run with. The guard is declared after `folder` and so restores the variable before the
    // folder is deleted.
    const CacheHome cache(QFile::encodeName(folder.filePath("file/below")));
    ReportFixture fixture;
    // False is an answer, unlike the unset value in the cancelled test: the flow goes on and fails
    // at making the file, before the compose question is asked.
    fixture.prompts->make = false;
    fixture.model->reportProblem();
    fixture.runAll();
    QCOMPARE(fixture.prompts->asked, QStringList{"make"});
    QVERIFY(fixture.workspace->reveals.empty() && fixture.workspace->opened.empty());
    QVERIFY(fixture.model->actionProblem());
    QCOMPARE(fixture.model->actionProblem()->message, std::optional<QString>("The problem report couldn't be made."));
    QVERIFY(fixture.model->actionProblem()->paths.empty());
}

void PaletteServicesTest::reportProblemMadeShownAndMailed() {
    QTemporaryDir folder;
    const CacheHome cache(QFile::encodeName(folder.path()));
    ReportFixture fixture;
    fixture.prompts->make = true;
    fixture.prompts->compose = true;
    fixture.model->clock = [] { return AppModel::Date(std::chrono::seconds(1'700'000'000)); };
    fixture.model->reportProblem();
    fixture.runAll();
    // The report's name isn't fixed here, so it is read from the folder and then used to check the
    // question and the revealed file.
    const QStringList made = QDir(folder.filePath("Sondrel/Reports")).entryList({"*.zip"}, QDir::Files);
    QCOMPARE(made.size(), 1);
    QCOMPARE(fixture.prompts->asked, (QStringList{"make", "compose " + made.first()}));
    QCOMPARE(fixture.workspace->reveals.size(), size_t(1));
    QCOMPARE(fixture.workspace->reveals[0],
             QList<QUrl>{QUrl::fromLocalFile(folder.filePath("Sondrel/Reports/" + made.first()))});
    QCOMPARE(fixture.workspace->opened.size(), size_t(1));
    QCOMPARE(fixture.workspace->opened[0].scheme(), QString("mailto"));
    QVERIFY(!fixture.model->actionProblem());

    fixture.prompts->compose = false; // Done: the file is shown, no mail draft
    fixture.model->clock = [] { return AppModel::Date(std::chrono::seconds(1'700'000'100)); };
    fixture.model->reportProblem();
    fixture.runAll();
    // The fakes keep counting across both reports: the second adds a reveal, while the opened mail
    // draft is still the first one.
    QCOMPARE(fixture.workspace->reveals.size(), size_t(2));
    QCOMPARE(fixture.workspace->opened.size(), size_t(1));
}
