#include "Sondrel/tray/TrayFlowTest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/fakes/FakeBin.h"
#include "Sondrel/fakes/FakeCoordinators.h"
#include "Sondrel/fakes/FakeDiagnosticsLog.h"
#include "Sondrel/fakes/FakeWorkspace.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/ManualExecutor.h"
#include "Sondrel/model/MemoryDefaultsStore.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/TrayTree.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Tarnwick::NodeFlags;

namespace {

// The scanned folder must exist: a scan of a folder that is gone moves nothing. Its contents live only in
// the tree (the tray answers from it), except the two folders "Did It Work?" looks for on disk.
const std::string& root() {
    static QTemporaryDir temp;
    static const std::string path = [] {
        const std::string made = temp.path().toStdString() + "/scan";
        QDir().mkpath(QString::fromStdString(made + "/Downloads/Old"));
        return made;
    }();
    return path;
}


std::shared_ptr<const Tarnwick::ScanTree> sampleTree() {
    return TrayTree(root())
        .file(root() + "/Downloads/a.zip", 1000)
        .file(root() + "/Downloads/b.zip", 2000)
        .file(root() + "/Downloads/Old/c.zip", 3000)
        .file(root() + "/cloud.bin", 500, NodeFlags::cloudOnly)
        .file(root() + "/other.bin", 100)
        .build();
}

// What the scripted questions were asked, and how they answer.
struct Questions {
    bool turnOn = true;
    bool confirm = true;
    bool showInBin = false;
    std::function<void()> whileConfirming;
    std::vector<QString> asked;
    struct Report {
        QString title;
        QString message;
        bool hasBinPath;
    };
    std::vector<Report> reports;
};

struct Flow {
    ManualExecutor gui, userInitiated, utility;
    FakeDiagnosticsLog log;
    std::shared_ptr<const Tarnwick::ScanTree> tree = sampleTree();
    std::shared_ptr<FakeBin> bin = std::make_shared<FakeBin>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<ReviewTray> tray = std::make_shared<ReviewTray>(TrayDiskServices::sample(tree), bin, workspace);
    std::unique_ptr<AppModel> model = std::make_unique<AppModel>(std::make_shared<MemoryDefaultsStore>(),
                                                                 AppModel::Executors{&gui, &userInitiated, &utility}, tray);
    std::shared_ptr<FakeScanCoordinator> scanner;
    CallLog calls = makeCallLog();
    Questions questions;
    const Tarnwick::ScanRoot scanRoot = Tarnwick::ScanRoot::folder(root());

    explicit Flow(bool allowed = true) {
        model->diagnostics = &log;
        model->freeSpace = [](const std::string&) { return std::optional<uint64_t>(10'000'000); };
        model->trashNames = [] { return std::set<std::string>{}; };
        model->binPrompts = std::make_shared<BinPrompts>(BinPrompts{
            [this] {
                questions.asked.push_back("turnOn");
                return questions.turnOn;
            },
            [this](const QString& title, const QString&) {
                questions.asked.push_back(title);
                if (questions.whileConfirming) questions.whileConfirming();
                return questions.confirm;
            },
            [this](const QString& title, const QString& message, bool hasBinPath) {
                questions.reports.push_back({title, message, hasBinPath});
                return questions.showInBin;
            }});
        if (allowed) model->changeSettings([](AppSettings& settings) { settings.allowMoveToBin = true; });
        adopt(tree);
    }
    ~Flow() {
        if (model && scanner) model->setScanner(nullptr);
        model.reset();
    }

    void adopt(std::shared_ptr<const Tarnwick::ScanTree> next) {
        tree = std::move(next);
        Tarnwick::ScanResult result;
        result.root = scanRoot;
        result.tree = tree;
        result.completed = true;
        model->setScans({{scanRoot, result}});
        model->setActiveRoot(scanRoot);
    }
    void withScanner() {
        scanner = std::make_shared<FakeScanCoordinator>(*model, nullptr, calls);
        model->setScanner(scanner);
    }
    InsightRow row(const std::string& path) const {
        const int32_t node = *tree->nodeAtPath(path);
        return {path, tree->name(node), path, tree->generation(), tree->size(node), {}, std::nullopt};
    }
    void gather(const std::vector<std::string>& paths) {
        std::vector<InsightRow> rows;
        for (const std::string& path : paths) rows.push_back(row(path));
        model->addRowsToTray(*tray, tree, rows);
    }
};

std::vector<std::string> trayPaths(const ReviewTray& tray) {
    std::vector<std::string> paths;
    for (const TrayItem& item : tray.items()) paths.push_back(item.path);
    return paths;
}

} // namespace

void TrayFlowTest::turnOnQuestion() {
    Flow notNow(false);
    notNow.gather({root() + "/other.bin"});
    notNow.questions.turnOn = false;
    QVERIFY(!notNow.model->moveTrayToBin(*notNow.tray, {}));
    QCOMPARE(notNow.questions.asked, std::vector<QString>{"turnOn"}); // no plan, no confirmation
    QVERIFY(!notNow.model->settings().allowMoveToBin);

    Flow turnOn(false);
    turnOn.gather({root() + "/other.bin"});
    QVERIFY(turnOn.model->moveTrayToBin(*turnOn.tray, {}));
    QCOMPARE(turnOn.questions.asked, (std::vector<QString>{"turnOn", "Move 1 item to the Bin?"}));
    QVERIFY(turnOn.model->settings().allowMoveToBin);
}

void TrayFlowTest::cancelMovesNothing() {
    Flow f;
    f.gather({root() + "/other.bin"});
    f.questions.confirm = false;
    QVERIFY(!f.model->moveTrayToBin(*f.tray, {}));
    QVERIFY(f.bin->requests.empty());
    QVERIFY(!f.model->isMovingToBin);
    QVERIFY(f.questions.reports.empty());
    QVERIFY(f.model->settings().allowMoveToBin);
}

void TrayFlowTest::nothingCanBeMoved() {
    Flow f;
    f.gather({root() + "/cloud.bin", root()});
    QVERIFY(!f.model->moveTrayToBin(*f.tray, {}));
    QCOMPARE(f.questions.reports.size(), size_t(1));
    QCOMPARE(f.questions.reports[0].title, QString("Nothing can be moved"));
    QCOMPARE(f.questions.reports[0].message.split('\n').size(), 2);
    QVERIFY(!f.questions.reports[0].hasBinPath);
    QVERIFY(f.bin->requests.empty());
}

void TrayFlowTest::changesWhileTheQuestionIsOpen() {
    const struct {
        const char* name;
        std::function<void(Flow&)> change;
    } cases[] = {
        {"an item leaves", [](Flow& f) { f.tray->remove(root() + "/other.bin"); }},
        {"a new tree", [](Flow& f) { f.adopt(sampleTree()); }},
        {"another root()", [](Flow& f) { f.model->setActiveRoot(std::nullopt); }},
    };
    for (const auto& c : cases) {
        Flow f;
        f.gather({root() + "/other.bin", root() + "/Downloads/a.zip"});
        f.questions.whileConfirming = [&] { c.change(f); };
        QVERIFY2(!f.model->moveTrayToBin(*f.tray, {}), c.name);
        QVERIFY2(f.bin->requests.empty(), c.name);
        QCOMPARE(f.questions.reports.back().title, QString("Nothing was moved"));
        QCOMPARE(f.questions.reports.back().message, QString("The items changed while the question was open. Try again."));
    }
}

void TrayFlowTest::successLogsReportsAndRescans() {
    Flow f;
    f.withScanner();
    f.gather({root() + "/Downloads/a.zip", root() + "/Downloads/b.zip", root() + "/Downloads/Old/c.zip", root() + "/cloud.bin"});
    f.questions.showInBin = true;
    const std::optional<ReviewTray::MoveResult> result = f.model->moveTrayToBin(*f.tray, {});
    QVERIFY(result);
    QCOMPARE(result->moved.size(), size_t(3));
    QCOMPARE(f.log.lines.back().message, std::string("Moved 3 items to the Bin; 1 not moved"));
    QCOMPARE(f.log.lines.back().paths.size(), size_t(3));
    QCOMPARE(f.questions.reports.back().title, QString("Moved 3 items to the Bin"));
    QVERIFY(f.questions.reports.back().message.contains("rescanning"));
    QVERIFY(f.questions.reports.back().hasBinPath);
    QCOMPARE(f.workspace->reveals.size(), size_t(1)); // "Show in Bin"
    QVERIFY(!f.model->isMovingToBin);
    QTRY_COMPARE(*f.calls, std::vector<std::string>{"scanner.rescan " + root() + "/Downloads folderOnly"});
}

void TrayFlowTest::moveStaysOffWhileItCannotBeTrusted() {
    Flow f;
    f.model->setDestination(Destination::reviewTray());
    QVERIFY(!f.model->canMoveToBin()); // nothing gathered
    f.gather({root() + "/other.bin"});
    QVERIFY(f.model->canMoveToBin());
    f.withScanner();
    f.scanner->setRescanning(root());
    QVERIFY(!f.model->canMoveToBin());
    QVERIFY(!f.model->moveTrayToBin(*f.tray, {}));
    QVERIFY(!f.model->canCheckCleanup());
    f.scanner->setRescanning(std::nullopt);
    QVERIFY(f.model->canCheckCleanup());
    // While "Did It Work?" runs no move starts.
    f.model->setIsCheckingCleanup(true);
    QVERIFY(!f.model->moveTrayToBin(*f.tray, {}));
    QVERIFY(f.questions.asked.empty());
}

void TrayFlowTest::addingRows() {
    Flow f;
    InsightRow stale = f.row(root() + "/other.bin");
    stale.generation += 1000;
    InsightRow absent = f.row(root() + "/other.bin");
    absent.path = root() + "/not there";
    f.model->addRowsToTray(*f.tray, f.tree, {f.row(root() + "/other.bin"), f.row(root() + "/other.bin"), stale, absent});
    f.model->addRowsToTray(*f.tray, f.tree, {f.row(root() + "/other.bin")});
    QCOMPARE(trayPaths(*f.tray), std::vector<std::string>{root() + "/other.bin"});
    QCOMPARE(f.tray->estimate(), uint64_t(100));
    QCOMPARE(f.tray->tree(), f.tree);
}

void TrayFlowTest::selectionElsewhereMovesThroughAScratchTray() {
    Flow f;
    f.gather({root() + "/Downloads/a.zip"});
    f.model->setDestination(Destination::insight(InsightKind::largestFiles));
    f.model->setInsightSelection({f.row(root() + "/Downloads")});
    QCOMPARE(f.model->selectionRows().size(), size_t(1));
    f.model->moveToBin();
    QCOMPARE(f.bin->requests.size(), size_t(1));
    QCOMPARE(f.bin->requests[0].path, root() + "/Downloads");
    QVERIFY(f.tray->items().empty()); // what lay inside went with it

    InsightRow stale = f.row(root() + "/other.bin");
    stale.generation += 1000;
    f.model->setInsightSelection({stale});
    f.model->moveToBin();
    QVERIFY(f.model->actionProblem());
    QCOMPARE(f.model->actionProblem()->message, std::optional<QString>("These items aren't in this scan any more. Rescan, then try again."));
}

void TrayFlowTest::launchPrefill() {
    const struct {
        int reviewFirstAt;
        std::vector<int> expected;
    } cases[] = {{3, {0, 1, 2, 3}}, {1, {0, 1, 2}}};
    for (const auto& c : cases) {
        Flow f;
        std::vector<std::string> paths = {root() + "/Downloads/a.zip", root() + "/Downloads/b.zip", root() + "/Downloads/Old/c.zip",
                                          root() + "/other.bin", root() + "/cloud.bin"};
        ClutterGroup group;
        for (size_t index = 0; index < paths.size(); ++index) {
            InsightRow row = f.row(paths[index]);
            if (int(index) == c.reviewFirstAt) row.tags = {ItemTag::reviewFirst};
            group.rows.push_back(row);
        }
        f.model->setClutterGroups({group});
        f.model->prefillTrayForLaunchScreen();
        std::vector<std::string> expected;
        for (const int index : c.expected) expected.push_back(paths[size_t(index)]);
        QCOMPARE(trayPaths(*f.tray), expected);
    }
}

void TrayFlowTest::cleanupCheck() {
    Flow f;
    f.withScanner();
    f.gather({root() + "/Downloads/a.zip", root() + "/Downloads/Old/c.zip"});
    std::vector<TrayItem> items = f.tray->items();
    items.push_back(TrayItem{"/elsewhere/x", "x", {1, 1}, {10, 10}, {}, {}, {}, TrayItem::Status::unchanged});
    f.tray->setItems(items);
    bool finished = false;
    f.model->checkCleanup([&] { finished = true; });
    QVERIFY(f.model->isCheckingCleanup() || finished);
    QTRY_VERIFY(finished);
    // The topmost folders only, never above the root(), and nothing outside it.
    QCOMPARE(*f.calls, std::vector<std::string>{"scanner.rescan " + root() + "/Downloads"});
    QVERIFY(!f.model->isCheckingCleanup());
    QVERIFY(f.model->cleanupResult());
    QCOMPARE(f.model->cleanupResult()->reasons, std::vector<CleanupGapReason>{CleanupGapReason::of(CleanupGapReason::Kind::nothingRemoved)});
}
