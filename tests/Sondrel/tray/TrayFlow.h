#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "Sondrel/fakes/FakeBin.h"
#include "Sondrel/fakes/FakeCoordinators.h"
#include "Sondrel/fakes/FakeDiagnosticsLog.h"
#include "Sondrel/fakes/FakeWorkspace.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/TrayTree.h"

// The application model over a small scanned folder, with a tray that answers from the tree, a Bin and
// a file manager that only record, and scripted answers to the move's questions.
namespace Sondrel::Testing {

using Tarnwick::NodeFlags;

// The scanned folder must exist: a scan of a folder that is gone moves nothing. Its contents live only in
// the tree (the tray answers from it), except the two folders "Did It Work?" looks for on disk.
inline const std::string& root() {
    static QTemporaryDir temp;
    static const std::string path = [] {
        const std::string made = temp.path().toStdString() + "/scan";
        QDir().mkpath(QString::fromStdString(made + "/Downloads/Old"));
        return made;
    }();
    return path;
}


inline std::shared_ptr<const Tarnwick::ScanTree> sampleTree() {
    return TrayTree(root())
        .file(root() + "/Downloads/a.zip", 1000)
        .file(root() + "/Downloads/b.zip", 2000)
        .file(root() + "/Downloads/Old/c.zip", 3000)
        .file(root() + "/cloud.bin", 500, NodeFlags::cloudOnly)
        .file(root() + "/other.bin", 100)
        .build();
}

// A coordinator whose folder rescans behave as the real one's: under way from the request until a later
// turn of the event loop, where it goes idle first and then hands the model the tree `found` gives. An
// outcome for a tree that was replaced meanwhile is dropped, none (found gives no tree) is a failed
// rescan, and `refuse` turns requests away without starting anything.
class FakeRescans : public FakeScanCoordinator {
public:
    using Found = std::function<std::shared_ptr<const Tarnwick::ScanTree>()>;

    FakeRescans(AppModel& model, CallLog calls, Tarnwick::ScanRoot root, Found found)
        : FakeScanCoordinator(model, nullptr, std::move(calls)), model_(model), root_(std::move(root)), found_(std::move(found)) {}

    void rescanFolder(const std::string& path, bool folderOnly) override {
        FakeScanCoordinator::rescanFolder(path, folderOnly);
        const std::optional<Tarnwick::ScanResult> open = model_.activeScan();
        if (refuse || isScanning() || !open || !open->tree) return;
        setRescanning(path);
        QMetaObject::invokeMethod(this, [this, generation = open->tree->generation()] { end(generation); }, Qt::QueuedConnection);
    }

    bool refuse = false;

private:
    void end(uint64_t generation) {
        setRescanning(std::nullopt);
        const std::optional<Tarnwick::ScanResult> open = model_.activeScan();
        if (!open || !open->tree || open->tree->generation() != generation) return;
        std::shared_ptr<const Tarnwick::ScanTree> tree = found_();
        if (!tree) return model_.setScanProblem(EmptyStateKind::Case::scanFailed);
        Tarnwick::ScanResult result;
        result.root = root_;
        result.tree = std::move(tree);
        result.completed = true;
        model_.adoptScanResult(result, true);
    }

    AppModel& model_;
    Tarnwick::ScanRoot root_;
    Found found_;
};

// What the scripted questions were asked, and how they answer.
struct Questions {
    bool turnOn = true;
    bool confirm = true;
    bool showInBin = false;
    std::function<void()> whileConfirming;
    std::function<void()> whileReporting;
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
                if (questions.whileReporting) questions.whileReporting();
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
    // Rescans that give the model the tree `found` makes.
    FakeRescans& withRescans(FakeRescans::Found found) {
        auto made = std::make_shared<FakeRescans>(*model, calls, scanRoot, std::move(found));
        scanner = made;
        model->setScanner(scanner);
        return *made;
    }
    InsightRow row(const std::string& path) const {
        const int32_t node = *tree->nodeAtPath(path);
        return {tree->name(node), path, tree->generation(), tree->size(node), {}, std::nullopt};
    }
    void gather(const std::vector<std::string>& paths) {
        std::vector<InsightRow> rows;
        for (const std::string& path : paths) rows.push_back(row(path));
        model->addRowsToTray(*tray, tree, rows);
    }
};

inline std::vector<std::string> trayPaths(const ReviewTray& tray) {
    std::vector<std::string> paths;
    for (const TrayItem& item : tray.items()) paths.push_back(item.path);
    return paths;
}


} // namespace Sondrel::Testing
