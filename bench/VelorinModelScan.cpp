// velorin-model-scan: one scan of FOLDER through the application's scan coordinator, offscreen, the way
// the window runs it: the root's status read off the GUI thread, progress relayed to the scanning
// screen's model, the result adopted, logged and saved in the application's folders (from the XDG
// variables of the environment).
//
//   velorin-model-scan [--progress] FOLDER
//
// --progress: one `progress bytes=… percent=…|- remaining=…|- finds=N paused=yes|no` line per value the
// GUI thread applies. Last, always: `result adopted=yes|no items=N complete=yes|no destination=CASE
// problem=CASE|none saved_scans=N seconds=S`. Exits 1 when nothing was adopted.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Tarnwick/scan/VolumeCatalog.h"
#include "Tarnwick/store/ScanStore.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/support/SystemLog.h"

using namespace Sondrel;

namespace {

// The application model as far as a scan goes, kept in plain fields.
class ToolModel final : public ScanCoordinatorModel {
public:
    std::shared_ptr<const Tarnwick::ScanStore> store;
    std::optional<EmptyStateKind> problem;
    std::string destination = "overview";
    std::optional<Tarnwick::ScanResult> active;
    std::vector<Tarnwick::VolumeInfo> mounted = Tarnwick::VolumeCatalog::mountedVolumes();
    bool adopted = false;
    std::optional<std::size_t> savedScans;

    void setScanStore(std::shared_ptr<const Tarnwick::ScanStore> given) override { store = std::move(given); }
    void advanceOpenRequest() override {}
    void setScanProblem(std::optional<EmptyStateKind> given) override { problem = given; }
    Screen screen() const override {
        if (destination == "scanning") return Screen::scanning;
        return destination.starts_with("explore") ? Screen::explore : Screen::other;
    }
    void showScanning() override { destination = "scanning"; }
    void showOverview() override { destination = "overview"; }
    void showExplore(std::optional<std::string> path) override { destination = path ? "explore(" + *path + ")" : "explore"; }
    bool useBinaryUnits() const override { return false; }
    std::vector<std::string> exclusions() const override { return {}; }
    std::vector<Tarnwick::VolumeInfo> volumes() const override { return mounted; }
    std::optional<Tarnwick::ScanResult> activeScan() const override { return active; }
    bool isOnNetworkVolume(const std::string&) const override { return false; }
    Tarnwick::ScanRoot resolvedRoot(const Tarnwick::ScanRoot& root) const override { return root; }
    QString startupDiskName() const override { return QStringLiteral("/"); }
    void adoptScanResult(const Tarnwick::ScanResult& result, bool) override {
        active = result;
        adopted = true;
    }
    void loadSavedScans() override { savedScans = store ? store->summaries().size() : 0; }
    void requestNameIndex(std::shared_ptr<const Tarnwick::ScanTree>) override {}
    DiagnosticsLog& diagnostics() override { return DiagnosticsLog::disabled(); }
};

const char* yesNo(bool value) { return value ? "yes" : "no"; }

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    bool printProgress = false;
    std::optional<std::string> folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--progress") printProgress = true;
        else folder = argument;
    }
    if (!folder) {
        std::fprintf(stderr, "usage: velorin-model-scan [--progress] FOLDER\n");
        return 2;
    }

    const Tarnwick::AppDirectories folders = Tarnwick::AppDirectories::current();
    std::shared_ptr<const Tarnwick::ScanStore> store;
    if (auto created = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", 10, folders,
                                                   Tarnwick::SystemLog::standardError("Tarnwick", "ScanStore")))
        store = std::make_shared<const Tarnwick::ScanStore>(std::move(*created));

    GuiExecutor gui;
    ThreadPoolExecutor utility(ThreadPoolExecutor::Priority::utility);
    auto model = std::make_shared<ToolModel>();
    ScanCoordinator coordinator(model, store, ScanEnvironment::system(), gui, utility);
    coordinator.installMaterializationGuard();

    QObject::connect(&coordinator.observation, &ObservationRegistrar::changed, &app, [&](int id) {
        if (id == int(ScanCoordinator::Property::progress) && printProgress && coordinator.screen()) {
            const ScanningViewModel& screen = *coordinator.screen();
            if (!screen.progress()) return;
            std::printf("progress bytes=%s percent=%s remaining=%s finds=%zu paused=%s\n",
                        qPrintable(screen.bytesText()), qPrintable(screen.percentText().value_or("-")),
                        qPrintable(screen.remainingText().value_or("-")), screen.finds().size(),
                        yesNo(screen.isPaused()));
        }
    });
    // Done when nothing runs any more and, after an adopted result, the saved-scan list was read again.
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &app, [&] {
        if (!coordinator.isScanning() && (!model->adopted || model->savedScans)) QCoreApplication::quit();
    });
    done.start(20);
    coordinator.requestScan(Tarnwick::ScanRoot::folder(*folder));
    app.exec();

    const auto& result = model->active;
    std::printf("result adopted=%s items=%lld complete=%s destination=%s problem=%s saved_scans=%zu seconds=%.3f\n",
                yesNo(model->adopted), result && result->tree ? (long long)result->tree->nodeCount() : 0LL,
                yesNo(result && result->completed), model->destination.c_str(),
                model->problem ? model->problem->description().c_str() : "none", model->savedScans.value_or(0),
                coordinator.lastScanDuration() ? Tarnwick::secondsOf(*coordinator.lastScanDuration()) : 0.0);
    coordinator.shutDown();
    return model->adopted ? 0 : 1;
}
