// The application model's operations behind the palette and the commands: the name search, the
// argument mode, the type filters, going to a typed path, the duplicates check of one folder and
// Report a Problem.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/ExpandTilde.h"
#include "Sondrel/commands/ProblemReportAlerts.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/reports/ProblemReport.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/system/SystemWorkspace.h"
#include "Tarnwick/support/paths/AppDirectories.h"

namespace Sondrel {

namespace {

// Starts the waiting query when no search runs; each search, once applied or dropped, starts the next.
void runWaitingSearch(AppModel& model) {
    PaletteSearch& search = model.paletteSearch;
    // One search runs at a time and one query waits, the newest. Typing "a", "ab" and "abc" while
    // "a" is searched runs "a" and then "abc"; "ab" is replaced while it waits.
    if (search.running || !search.waiting) return;
    PaletteSearch::Query query = std::move(*search.waiting);
    search.waiting.reset();
    search.running = true;
    const uint64_t generation = query.index->generation();
    // The search gets its own copies of the searcher, the index handle and the text, so it touches
    // nothing of the model away from the GUI thread.
    runThenApply(
        model.userInitiatedExecutor(), model.guiExecutor(), &model,
        [searcher = model.nameSearcher, index = query.index, text = query.text] { return searcher(*index, text); },
        [&model, request = query.request, generation](Tarnwick::NameSearchResults results) {
            // Cleared whether or not the results are used; left set, it would keep every later
            // query waiting.
            model.paletteSearch.running = false;
            const auto index = model.activeNameIndex();
            // Results are kept only if no newer query was typed and the active index is still of
            // the generation searched. Otherwise they would answer an old query or name items of
            // another scan.
            if (request == model.paletteSearch.request && !model.isQuitting() && index &&
                index->generation() == generation) {
                model.setPaletteNames(std::move(results));
                model.setPaletteNamesGeneration(generation);
            }
            // Outside the test above, so that dropped results start the waiting query as well.
            runWaitingSearch(model);
        });
}

// "/a//" becomes "/a", while "/" alone keeps its slash.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

QString systemText() {
    return QSysInfo::prettyProductName() + QStringLiteral(" (kernel ") + QSysInfo::kernelVersion() + QStringLiteral(")");
}

} // namespace

Tarnwick::NameSearchResults AppModel::currentPaletteNames() const {
    const auto& generation = paletteNamesGeneration();
    const auto scan = activeScan();
    // Names belong to the tree they were found in. Once a tree of another generation is shown they
    // count as none, even before a new search has replaced them.
    if (generation && scan && scan->tree && scan->tree->generation() == *generation) return paletteNames();
    return {};
}

void AppModel::searchPaletteNames(const QString& query) {
    // Counted for an empty query too: a search still running then finds its request out of date
    // and cannot fill the list again after the user cleared the field.
    ++paletteSearch.request;
    paletteSearch.waiting.reset();
    const std::string trimmed = query.trimmed().toStdString();
    auto index = activeNameIndex();
    if (trimmed.empty() || !index) {
        setPaletteNames({});
        // The generation goes with the names, since it says which tree they belong to.
        setPaletteNamesGeneration(std::nullopt);
        return;
    }
    paletteSearch.waiting = PaletteSearch::Query{std::move(index), trimmed, paletteSearch.request};
    runWaitingSearch(*this);
}

bool AppModel::isIndexingPaletteNames(const QString& query) const {
    // True while text is typed and a scan is open but its name index isn't there yet, which tells
    // "not ready" from "nothing found".
    return !query.trimmed().isEmpty() && activeScan().has_value() && !activeNameIndex();
}

void AppModel::closePalette() {
    setIsPaletteOpen(false);
    setPaletteQuery(QString());
    setPaletteArgument(std::nullopt);
}

void AppModel::submitPaletteArgument() {
    if (!paletteArgument()) return;
    // The command and the text are copied first, because closing the palette clears both.
    const AppCommand command = *paletteArgument();
    const QString text = paletteQuery();
    // Closed before the action runs, so that an action which opens the palette again finds it left
    // open.
    closePalette();
    if (command.performText) command.performText(*this, text);
}

void AppModel::askForExtensionFilter() { askForExtensionFilter(CommandRegistry::shared()); }

void AppModel::askForText(const AppCommand& command) {
    setIsPaletteOpen(true);
    setPaletteArgument(command);
    // Emptied so that what was typed to find the command isn't taken as its argument.
    setPaletteQuery(QString());
}

void AppModel::askForExtensionFilter(const CommandRegistry& registry) {
    if (const AppCommand* command = registry.command("filterByExtension")) askForText(*command);
}

QFuture<void> AppModel::filterByExtension(const std::string& extension) {
    const auto scan = activeScan();
    // Without a scan the screen stays as it is, and the future returned has no work behind it.
    if (!scan || !scan->tree) return {};
    setDestination(Destination::explore());
    return exploreModel(*scan).filterByExtension(extension);
}

QFuture<void> AppModel::filterByKind(Tarnwick::FileKind kind) {
    const auto scan = activeScan();
    if (!scan || !scan->tree) return {};
    setDestination(Destination::explore());
    return exploreModel(*scan).filterByKind(kind);
}

void AppModel::goToPath(const QString& typed) {
    const auto scan = activeScan();
    if (!scan || !scan->tree) return;
    const std::string path = expandTilde(typed, homePath);
    const auto node = scan->tree->nodeAtPath(path);
    // A path the scan doesn't know is reported and the user stays on the current screen.
    if (!node) {
        setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged,
                                       displayText(path) + tr(" isn't in this scan."), std::nullopt, {path}});
        return;
    }
    // Explore gets the path as the tree spells it, not as it was typed.
    setDestination(Destination::explore(scan->tree->fullPath(*node)));
}

void AppModel::findDuplicatesInChosenFolder() {
    if (!folderPicker) return;
    const auto chosen = folderPicker();
    // A cancelled picker and a folder that is not on the local file system both end here, without
    // a message.
    if (!chosen || !chosen->isLocalFile()) return;
    findDuplicates(withoutTrailingSlashes(QFile::encodeName(chosen->toLocalFile()).toStdString()));
}

void AppModel::findDuplicates(const std::string& folder) {
    setDuplicatesScope(folder);
    // Without a coordinator no check is started, but the scope is set and the duplicates screen
    // still shown.
    if (InsightsCoordinator* coordinator = insights()) coordinator->checkDuplicates(folder);
    setDestination(Destination::insight(InsightKind::duplicates));
}

void AppModel::reportProblem() {
    // Made only when none was set, so prompts supplied from outside are kept.
    if (!problemReportPrompts) problemReportPrompts = std::make_shared<ProblemReportAlerts>();
    const auto includePaths = problemReportPrompts->askToMakeFile();
    // No answer means no report. Any answer makes one, and its value is handed on to say how paths
    // are treated.
    if (!includePaths) return;
    const std::string reports = Tarnwick::AppDirectories::current().caches() + "/Reports";
    const Date date = clock ? clock() : std::chrono::system_clock::now();
    // Names, version, system and date are gathered here on the GUI thread and passed as copies, so
    // making the file needs nothing from the model.
    runThenApply(
        utilityExecutor(), guiExecutor(), this,
        [log = diagnostics, paths = *includePaths, reports, bundle = appBundleName().toStdString(),
         version = appVersionText().toStdString(), system = systemText().toStdString(), date] {
            return makeProblemReport(paths, *log, reports, bundle, version, system, date);
        },
        [this](std::expected<std::string, std::error_code> made) {
            if (!made) {
                setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged,
                                               tr("The problem report couldn't be made."), std::nullopt, {}});
                return;
            }
            if (!workspace) workspace = std::make_shared<SystemWorkspace>();
            const QUrl zip = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(*made)));
            // The next question says where the file is; it waits for no answer.
            workspace->revealInFinder({zip}, {});
            const QString zipName = zip.fileName();
            if (!problemReportPrompts->askToCompose(zipName)) return;
            const PlatformWording wording = PlatformWording::linux();
            workspace->open(problemReportMailURL(appBundleName(), zipName, tr("%1 is showing it").arg(wording.fileManager)));
        });
}

} // namespace Sondrel
