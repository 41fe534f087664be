#include <sys/stat.h>

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/tray/CleanupResult.h"
#include "Sondrel/tray/ItemActions.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/support/UserHome.h"

// The model's side of the Review Tray: which items a command acts on, gathering them, showing them in
// the file manager, the whole Move to Bin flow and "Did It Work?".
namespace Sondrel {

namespace {

std::string parentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isAtOrInsideRoot(const std::string& path, const std::string& root) {
    return path == root || root == "/" || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
}

std::vector<std::string> selectionList(const std::set<std::string>& ids) { return {ids.begin(), ids.end()}; }

// A reveal that nothing showed is an action problem, as a failed Open is; the answer may come seconds
// later, when the model may be gone.
WorkspaceOpening::Shown reportIfNotShown(AppModel& model, std::vector<std::string> paths) {
    return [held = QPointer<AppModel>(&model), paths = std::move(paths)](bool shown) {
        if (held && !shown)
            held->setActionProblem(
                ActionProblem{EmptyStateKind::Case::itemChanged, ItemActions::revealFailedText(), std::nullopt, paths});
    };
}

// The items as (path, identity) pairs, in target order: what the confirmation was about.
std::vector<PlannedItem> snapshot(const std::vector<TrayItem>& targets) {
    std::vector<PlannedItem> pairs;
    for (const TrayItem& item : targets) pairs.push_back({item.path, item.identity});
    return pairs;
}

// The enabled test of "Did It Work?" less its "no scan or rescan under way".
bool mayCheckCleanupOnceIdle(const AppModel& model) {
    if (!model.scanner() || !model.activeRoot() || model.isCheckingCleanup()) return false;
    const std::optional<Tarnwick::ScanResult> scan = model.activeScan();
    if (!scan || !scan->tree || model.reviewTray().items().empty()) return false;
    return !model.isRootGone(*model.activeRoot());
}

// The topmost of `folders`, sorted.
std::vector<std::string> topmost(const std::set<std::string>& folders) {
    std::vector<std::string> kept;
    for (const std::string& folder : folders)
        if (isTopmostFolder(folder, folders)) kept.push_back(folder);
    return kept; // a std::set is already in ascending order
}

} // namespace

// Rescans folders one after another on the GUI thread. A folder is asked for only while the coordinator
// is idle, so a scan or rescan already under way is waited for rather than refusing the folder; `before`
// runs right before each folder is asked for and `after` once its rescan has ended and what it found has
// been adopted; each answers whether to go on. `done` hears whether every folder had its turn. Lives
// until then or until the model or the coordinator goes away.
class FolderRescans : public QObject {
public:
    using Step = std::function<bool(const std::string& folder)>;
    using FolderOnly = std::function<bool(const std::string& folder)>;

    FolderRescans(AppModel* model, ScanCoordinator* scanner, std::vector<std::string> folders, FolderOnly folderOnly,
                  Step before, Step after, std::function<void(bool everyFolder)> done)
        : QObject(model), model_(model), scanner_(scanner), folders_(std::move(folders)), folderOnly_(std::move(folderOnly)),
          before_(std::move(before)), after_(std::move(after)), done_(std::move(done)) {
        connect(&scanner->observation, &ObservationRegistrar::changed, this, [this](int) { scannerChanged(); });
    }

    // Asks for the first folder at once when the coordinator is idle.
    void start() { next(); }

private:
    enum class Phase { awaitingIdle, awaitingRescan, settling };

    void next() {
        if (index_ >= folders_.size()) everyFolder_ = true;
        if (!model_ || !scanner_ || everyFolder_) return finish();
        phase_ = Phase::awaitingIdle;
        if (!scanner_->isScanning()) ask();
    }

    void ask() {
        const std::string& folder = folders_[index_];
        if (before_ && !before_(folder)) return finish();
        phase_ = Phase::awaitingRescan;
        scanner_->rescanFolder(folder, folderOnly_(folder));
        // A folder the coordinator refused leaves it idle: that counts as ended.
        scannerChanged();
    }

    // The coordinator tells its observers while it is still handing over what a scan found, so what
    // follows its going idle waits for the next turn of the event loop.
    void scannerChanged() {
        if (!scanner_) return finish();
        if (queued_ || finished_ || phase_ == Phase::settling || scanner_->isScanning()) return;
        queued_ = true;
        QMetaObject::invokeMethod(this, [this] { proceed(); }, Qt::QueuedConnection);
    }

    void proceed() {
        queued_ = false;
        if (!model_ || !scanner_) return finish();
        if (scanner_->isScanning()) return; // something else started meanwhile: wait for it too
        if (phase_ == Phase::awaitingIdle) return ask();
        phase_ = Phase::settling;
        const std::string folder = folders_[index_++];
        if (!after_(folder)) return finish();
        next();
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        if (done_) done_(everyFolder_);
        deleteLater();
    }

    QPointer<AppModel> model_;
    QPointer<ScanCoordinator> scanner_;
    std::vector<std::string> folders_;
    FolderOnly folderOnly_;
    Step before_;
    Step after_;
    std::function<void(bool)> done_;
    size_t index_ = 0;
    Phase phase_ = Phase::awaitingIdle;
    bool queued_ = false;
    bool everyFolder_ = false;
    bool finished_ = false;
};


std::vector<InsightRow> AppModel::selectionRows() const {
    const std::optional<Tarnwick::ScanResult> scan = activeScan();
    if (!scan || !scan->tree) return {};
    if (destination().kind() == Destination::Case::insight) return actingInsightRows();
    std::vector<int32_t> nodes = exploreSelectedNodes();
    if (nodes.size() < 2) {
        nodes.clear();
        if (const std::optional<ActingNode> acting = actingNode(); acting && acting->tree == scan->tree) nodes.push_back(acting->node);
    }
    std::vector<InsightRow> rows;
    const Tarnwick::ScanTree& tree = *scan->tree;
    for (const int32_t node : nodes) {
        const std::string path = tree.fullPath(node);
        rows.push_back({tree.name(node), path, tree.generation(), tree.size(node), insightTags(path), std::nullopt});
    }
    return rows;
}

std::vector<ItemTag> AppModel::insightTags(const std::string& path) const {
    for (const ClutterGroup& group : *clutterGroups())
        for (const InsightRow& row : group.rows)
            if (row.path() == path) return row.tags.toVector();
    for (const auto& [kind, rows] : insightRows())
        for (const InsightRow& row : *rows)
            if (row.path() == path) return row.tags.toVector();
    return {};
}

void AppModel::addRowsToTray(ReviewTray& tray, const std::shared_ptr<const Tarnwick::ScanTree>& tree,
                             const std::vector<InsightRow>& rows) {
    if (!tree) return;
    std::vector<TrayItem> items = tray.items();
    std::set<std::string> held;
    for (const TrayItem& item : items) held.insert(item.path);
    for (const InsightRow& row : rows) {
        if (row.path().empty() || row.generation != tree->generation()) continue;
        const std::optional<int32_t> node = tree->nodeAtPath(row.path());
        if (!node) continue;
        std::string path = tree->fullPath(*node);
        if (!held.insert(path).second) continue;
        items.push_back(TrayItem{std::move(path), std::string(tree->rawName(*node)), tree->identity(*node), tree->size(*node),
                                 tree->flags(*node), row.tags.toVector(), tree->modified(*node), TrayItem::Status::unchanged});
    }
    // One change and one recompute for the whole batch: the result is the same as item by item.
    tray.setItems(std::move(items));
    tray.adoptTree(tree);
    tray.recompute();
}

void AppModel::addSelectionToTray() {
    const std::optional<Tarnwick::ScanResult> scan = activeScan();
    if (!scan || !scan->tree) return;
    ReviewTray& tray = reviewTray();
    if (!tray.baseline)
        if (const std::optional<uint64_t> bytes = freeSpace(scan->tree->rootPath()))
            tray.baseline = ReviewTray::Baseline{scan->tree->rootPath(), *bytes};
    addRowsToTray(tray, scan->tree, selectionRows());
    setCleanupResult(std::nullopt);
}

void AppModel::showTrayInFinder() {
    ReviewTray& tray = reviewTray();
    if (const std::optional<Tarnwick::ScanResult> scan = activeScan(); scan && scan->tree)
        if (const std::optional<uint64_t> bytes = freeSpace(scan->tree->rootPath()))
            tray.baseline = ReviewTray::Baseline{scan->tree->rootPath(), *bytes};
    setCleanupResult(std::nullopt);
    std::vector<std::string> paths;
    for (const TrayItem& item : tray.items()) paths.push_back(item.path);
    if (tray.showAllInFinder(reportIfNotShown(*this, std::move(paths))) == ActionOutcome::of(ActionOutcome::Case::missing))
        setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged,
                                       tr("None of the items are where the scan found them any more."), std::nullopt, {}});
}

bool AppModel::canMoveToBin() const {
    if (scanner() && scanner()->isScanning()) return false;
    if (isActiveRootUnavailable()) return false;
    if (destination().kind() == Destination::Case::reviewTray) return reviewTray().hasTargets(traySelection());
    return !selectionRows().empty();
}

void AppModel::moveToBin() {
    if (destination().kind() == Destination::Case::reviewTray) moveTrayToBin(reviewTray(), selectionList(traySelection()));
    else moveSelectionToBin();
}

std::optional<ReviewTray::MoveResult> AppModel::moveTrayToBin(ReviewTray& tray, const std::vector<std::string>& selection) {
    if (scanner() && scanner()->isScanning()) return std::nullopt;
    // A drive mounted where the scanned one was can hold other objects with the same numbers.
    if (isActiveRootUnavailable()) return std::nullopt;
    // "Did It Work?" would land its next rescan between the questions.
    if (isMovingToBin || isCheckingCleanup()) return std::nullopt;
    if (tray.targets(selection).empty()) return std::nullopt;
    isMovingToBin = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{isMovingToBin};

    if (!settings().allowMoveToBin) {
        if (!binPrompts->turnOn()) return std::nullopt;
        changeSettings([](AppSettings& settings) { settings.allowMoveToBin = true; });
    }
    const auto treeNow = [this]() -> std::shared_ptr<const Tarnwick::ScanTree> {
        const std::optional<Tarnwick::ScanResult> scan = activeScan();
        return scan ? scan->tree : nullptr;
    };
    const std::shared_ptr<const Tarnwick::ScanTree> tree = treeNow();
    const std::optional<std::string> root = tree ? std::optional(tree->rootPath()) : std::nullopt;
    const bool units = settings().useBinaryUnits;
    const std::string home = Tarnwick::UserHome::path();

    const BinPlan plan = tray.plan(selection, root, home);
    if (plan.names.empty()) {
        QStringList lines;
        for (const BinSkip& skip : plan.leftOut) lines << skip.text();
        binPrompts->report(tr("Nothing can be moved"), lines.join('\n'), false);
        return std::nullopt;
    }
    const BinPromptText question = plan.confirmationText(units);
    const std::vector<PlannedItem> before = snapshot(tray.targets(selection));
    if (!binPrompts->confirm(question.title, question.message)) return std::nullopt;

    const std::shared_ptr<const Tarnwick::ScanTree> treeAfter = treeNow();
    const std::optional<std::string> rootAfter = treeAfter ? std::optional(treeAfter->rootPath()) : std::nullopt;
    const bool sameTree = (tree == nullptr) == (treeAfter == nullptr) && (!tree || tree->generation() == treeAfter->generation());
    if (snapshot(tray.targets(selection)) != before || rootAfter != root || !sameTree) {
        binPrompts->report(tr("Nothing was moved"), tr("The items changed while the question was open. Try again."), false);
        return std::nullopt;
    }

    ReviewTray::MoveResult result = tray.moveToBin(plan, selection, root, home);
    setCleanupResult(std::nullopt);
    std::vector<std::string> paths;
    for (const BinMoved& entry : result.moved) paths.push_back(entry.path);
    diagnostics->log("Moved " + std::to_string(result.moved.size()) + " items to the Bin; " + std::to_string(result.skipped.size()) +
                         " not moved",
                     paths, clock());
    const bool rescanning = rescanAfterMove(result.moved);
    const BinPromptText report = moveReportText(result.moved, result.alsoRemoved, result.skipped, result.freed, units, rescanning);
    const bool hasBinPath = std::ranges::any_of(result.moved, [](const BinMoved& entry) { return entry.binPath.has_value(); });
    if (binPrompts->report(report.title, report.message, hasBinPath)) {
        std::vector<std::string> binPaths;
        for (const BinMoved& entry : result.moved)
            if (entry.binPath) binPaths.push_back(*entry.binPath);
        tray.revealInBin(result.moved, reportIfNotShown(*this, std::move(binPaths)));
    }
    return result;
}

void AppModel::moveSelectionToBin() {
    const std::optional<Tarnwick::ScanResult> scan = activeScan();
    if (!scan || !scan->tree) return;
    const std::vector<InsightRow> rows = selectionRows();
    if (rows.empty()) return;
    std::unique_ptr<ReviewTray> scratch = reviewTray().scratchCopy();
    addRowsToTray(*scratch, scan->tree, rows);
    if (scratch->items().empty()) {
        setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged,
                                       tr("These items aren't in this scan any more. Rescan, then try again."), std::nullopt, {}});
        return;
    }
    if (const std::optional<ReviewTray::MoveResult> result = moveTrayToBin(*scratch, {})) reviewTray().removeMoved(result->moved);
}

bool AppModel::rescanAfterMove(const std::vector<BinMoved>& moved) {
    ScanCoordinator* coordinator = scanner();
    const std::optional<Tarnwick::ScanResult> scan = activeScan();
    if (!coordinator || coordinator->isScanning() || !scan || !scan->tree || moved.empty()) return false;
    const std::string root = scan->tree->rootPath();
    std::set<std::string> folders;
    for (const BinMoved& entry : moved) {
        const std::string folder = parentFolder(entry.path);
        if (isAtOrInsideRoot(folder, root)) folders.insert(folder);
    }
    const std::vector<std::string> kept = topmost(folders);
    if (kept.empty()) return false;
    auto noted = std::make_shared<std::optional<EmptyStateKind>>();
    QPointer<AppModel> self(this);
    const auto sameRoot = [self, root] {
        if (!self) return false;
        const std::optional<Tarnwick::ScanResult> now = self->activeScan();
        return now && now->tree && now->tree->rootPath() == root;
    };
    auto* rescans = new FolderRescans(
        this, coordinator, kept, [](const std::string&) { return true; },
        [self, noted, sameRoot](const std::string&) {
            if (!sameRoot()) return false;
            *noted = self->scanProblem();
            return true;
        },
        [self, noted, sameRoot](const std::string& folder) {
            if (!sameRoot()) return false;
            if (self->scanProblem() && self->scanProblem() != *noted) {
                // The folder's name would reach the log files in the clear; they get its path, redacted.
                self->setActionProblem(ActionProblem{
                    EmptyStateKind::Case::itemChanged,
                    tr("The items went to the Bin, but %1 couldn't be rescanned, so the map may still show them. Rescan to update it.")
                        .arg(displayText(lastComponent(folder))),
                    std::nullopt,
                    {folder},
                    "The items went to the Bin, but " + folder +
                        " couldn't be rescanned, so the map may still show them. Rescan to update it."});
                return false;
            }
            return true;
        },
        {});
    // Started before the report is shown: until the rescan is under way the tray would offer "Did It
    // Work?" on a tree that still holds what was just moved.
    rescans->start();
    return true;
}

void AppModel::prefillTrayForLaunchScreen() {
    const std::optional<Tarnwick::ScanResult> scan = activeScan();
    if (!scan || !scan->tree) return;
    std::vector<InsightRow> rows;
    for (const ClutterGroup& group : *clutterGroups()) rows.insert(rows.end(), group.rows.begin(), group.rows.end());
    std::vector<InsightRow> candidates(rows.begin(), rows.begin() + std::min<size_t>(3, rows.size()));
    const auto reviewFirst = std::ranges::find_if(rows, [](const InsightRow& row) {
        return std::ranges::find(row.tags, ItemTag::reviewFirst) != row.tags.end();
    });
    if (reviewFirst != rows.end() && std::distance(rows.begin(), reviewFirst) >= 3) candidates.push_back(*reviewFirst);
    addRowsToTray(reviewTray(), scan->tree, candidates);
}

bool AppModel::canCheckCleanup() const { return mayCheckCleanupOnceIdle(*this) && !scanner()->isScanning(); }

void AppModel::checkCleanup(std::function<void()> done) {
    // The button is redrawn on the turn after a scan or rescan starts, so a click can land while one is
    // under way: the check still runs, its first rescan waiting for that one to end.
    if (!mayCheckCleanupOnceIdle(*this)) {
        if (done) done();
        return;
    }
    setIsCheckingCleanup(true);
    ReviewTray& tray = reviewTray();
    const std::vector<TrayItem> before = tray.items();
    const uint64_t estimate = tray.estimate();
    const std::string root = activeScan()->tree->rootPath();
    uint64_t freeBefore = 0;
    if (tray.baseline && tray.baseline->root == root) freeBefore = tray.baseline->bytes;
    else freeBefore = freeSpace(root).value_or(0);

    std::set<std::string> folders;
    for (const TrayItem& item : before) {
        std::string folder;
        if (item.path == root) folder = root;
        else if (isAtOrInsideRoot(item.path, root)) folder = parentFolder(item.path);
        else continue;
        struct stat status{};
        while (folder != root && folder != "/" && lstat(folder.c_str(), &status) != 0) folder = parentFolder(folder);
        folders.insert(folder);
    }
    QPointer<AppModel> self(this);
    auto lost = std::make_shared<bool>(false);
    const auto finish = [self, lost, before, estimate, root, freeBefore, done] {
        if (self) {
            if (!*lost) {
                const std::set<std::string> names = self->trashNames();
                const uint64_t freeAfter = self->freeSpace(root).value_or(freeBefore);
                CleanupResult result =
                    CleanupResult::compute(before, estimate, self->reviewTray().items(), freeBefore, freeAfter, names);
                result.keepsSnapshots = self->keepsSnapshots(root);
                self->setCleanupResult(std::move(result));
            }
            self->setIsCheckingCleanup(false);
        }
        if (done) done();
    };
    const std::vector<std::string> kept = topmost(folders);
    if (kept.empty()) return finish();
    // The scan's own folder is read again as a folder: a full scan would take the window off the tray to
    // the scanning screen and then the Overview, where the result is never seen. A root that has moved
    // still gets its full scan, which ends the check without a result.
    const Tarnwick::ScanRoot scanned = activeScan()->root;
    const bool rootInPlace = resolvedRoot(scanned) == scanned;
    const auto folderOnly = [root, rootInPlace](const std::string& folder) { return rootInPlace && folder == root; };
    // Every rescan must replace the tree it was asked of. One that was refused, failed or whose outcome
    // was dropped leaves that tree in place, and a result read from it would call the items still there.
    auto asked = std::make_shared<uint64_t>(0);
    const auto treeNow = [self, root]() -> std::optional<uint64_t> {
        const std::optional<Tarnwick::ScanResult> now = self ? self->activeScan() : std::nullopt;
        if (!now || !now->tree || now->tree->rootPath() != root) return std::nullopt;
        return now->tree->generation();
    };
    auto* rescans = new FolderRescans(
        this, scanner(), kept, folderOnly,
        [lost, asked, treeNow](const std::string&) {
            const std::optional<uint64_t> generation = treeNow();
            if (!generation) *lost = true;
            else *asked = *generation;
            return !*lost;
        },
        [lost, asked, treeNow](const std::string&) {
            const std::optional<uint64_t> generation = treeNow();
            if (!generation || *generation == *asked) *lost = true;
            return !*lost;
        },
        [lost, finish](bool everyFolder) {
            if (!everyFolder) *lost = true;
            finish();
        });
    rescans->start();
}

} // namespace Sondrel
