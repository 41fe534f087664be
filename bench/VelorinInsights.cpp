// velorin-insights: the insight passes of the application over one scanned folder, the way the window
// runs them after a scan: the folder is scanned, the result handed to a stand-alone application model
// with the live environment, scanResultDidChange(true) is called, and the insights, could-free and
// duplicate passes run in the background
// while a 5 ms timer on the GUI thread measures how long the GUI thread was kept from it.
//
//   velorin-insights FOLDER
//
// The timing lines go to standard error; last, on standard output: `result items=N clutterRows=N
// largest=N emptyFolders=N duplicateGroups=N duplicatesTotal=BYTES couldFree=BYTES phase=done|failed
// gui_max_gap_ms=MS`. Exits 1 when the folder could not be scanned.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/TimingLog.h"
#include "Sondrel/model/AppModel.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/ScanSession.h"

using namespace Sondrel;
using Clock = std::chrono::steady_clock;

namespace {

std::optional<Tarnwick::ScanResult> scanFolder(const std::string& folder) {
    using namespace Tarnwick;
    ScanOptions options(ScanScope(folder, ScanScope::listedDeviceOf(folder).value_or(0)));
    ScanSession session(ScanRoot::folder(folder), std::move(options), AdaptiveLister::standard(),
                        std::make_shared<SystemScanClock>(), std::nullopt);
    session.start();
    auto outcome = session.result().get();
    if (!outcome || !outcome->tree) return std::nullopt;
    return *outcome;
}

// Which timing lines have been written, in order: the passes are applied when a "headline" line
// follows both the insights line and the end of the duplicate check.
struct Applied {
    bool insights = false;
    bool duplicates = false;
    bool headlineAfterBoth = false;
};

Applied applied;
QtMessageHandler forward = nullptr;

void watchTiming(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QByteArrayView(context.category) == QByteArrayView("timing")) {
        if (message.startsWith("insights:")) applied.insights = true;
        if (message.startsWith("duplicates:")) applied.duplicates = true;
        if (message.startsWith("headline:") && applied.insights && applied.duplicates) applied.headlineAfterBoth = true;
    }
    if (forward) forward(type, context, message);
}

size_t rowCount(const AppModel& model, InsightKind kind) {
    const auto found = model.insightRows().find(kind);
    return found == model.insightRows().end() ? 0 : found->second->size();
}

uint64_t totalBytes(const AppModel& model, InsightKind kind) {
    const auto found = model.insightTotals().find(kind);
    if (found == model.insightTotals().end()) return 0;
    const auto* bytes = std::get_if<InsightTotal::Bytes>(&found->second.value);
    return bytes ? bytes->value : 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    if (argc != 2) {
        std::fprintf(stderr, "usage: velorin-insights FOLDER\n");
        return 2;
    }
    const auto scanned = scanFolder(argv[1]);
    if (!scanned) {
        std::fprintf(stderr, "velorin-insights: %s could not be scanned\n", argv[1]);
        return 1;
    }
    forward = qInstallMessageHandler(watchTiming);

    const std::unique_ptr<AppModel> model = AppModel::makeStandalone(nullptr);
    InsightsCoordinator* insights = model->insights();
    if (!insights) {
        std::fprintf(stderr, "velorin-insights: the model has no insights coordinator\n");
        return 1;
    }

    double maxGapMs = 0;
    std::optional<Clock::time_point> lastTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        const auto now = Clock::now();
        if (lastTick) maxGapMs = std::max(maxGapMs, std::chrono::duration<double, std::milli>(now - *lastTick).count());
        lastTick = now;
        const auto phase = insights->duplicatesPhase().kind;
        const bool failed = phase == DuplicatesPhase::Case::failed;
        if (applied.headlineAfterBoth || (failed && applied.insights && !insights->isComputing())) QCoreApplication::quit();
    });
    ticks.start(5);
    QTimer::singleShot(0, &app, [&] {
        // The model shows the result, then is told that a scan has just ended; the gap counts from here.
        model->setScans({{scanned->root, *scanned}});
        model->setActiveRoot(scanned->root);
        lastTick = Clock::now();
        insights->scanResultDidChange(true);
    });
    app.exec();
    ticks.stop();

    const bool failed = insights->duplicatesPhase().kind == DuplicatesPhase::Case::failed;
    std::printf("result items=%lld clutterRows=%zu largest=%zu emptyFolders=%zu duplicateGroups=%zu "
                "duplicatesTotal=%llu couldFree=%llu phase=%s gui_max_gap_ms=%.1f\n",
                (long long)scanned->tree->nodeCount(), rowCount(*model, InsightKind::developerClutter),
                rowCount(*model, InsightKind::largestFiles), rowCount(*model, InsightKind::emptyFolders),
                model->duplicateGroups().size(), (unsigned long long)totalBytes(*model, InsightKind::duplicates),
                (unsigned long long)model->couldFree(), failed ? "failed" : "done", maxGapMs);
    model->prepareToQuit();
    qInstallMessageHandler(forward);
    return 0;
}
