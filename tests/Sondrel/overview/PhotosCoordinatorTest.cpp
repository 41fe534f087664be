/*
 * Drives the Photos size estimate through its phases on hand-run queues and with a fake estimator.
 * Background and GUI work wait on separate executors, so a test decides when the estimator runs
 * and when its reports and result reach the coordinator. That makes races repeatable: a restart, a
 * stop, a swapped order or a released model can be placed between two queued tasks. The checks
 * then read the phase, the recorded phase changes, the model's stored estimate and the log.
 */
#include "Sondrel/overview/PhotosCoordinatorTest.h"

#include <memory>
#include <mutex>
#include <vector>

#include <QtTest>

#include "Sondrel/fakes/FakeDiagnosticsLog.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/PhotosCoordinator.h"

using namespace Sondrel;
using Ellesmoor::PhotosAuthorizationStatus;
using Ellesmoor::PhotosEstimateError;
using Ellesmoor::PhotosLibraryEstimate;
using Phase = PhotosCoordinator::Phase;
using Case = Phase::Case;

namespace {

// An estimator whose answers the test sets: the access status, the reports it makes, and its
// outcome. Every call's stop token is kept, so the test sees what was cancelled.
class FakeEstimator final : public Ellesmoor::PhotosEstimating {
public:
    PhotosAuthorizationStatus status = PhotosAuthorizationStatus::authorized;
    // Kept apart from status, so a test can start undetermined and then have the question answered
    // either way.
    PhotosAuthorizationStatus answer = PhotosAuthorizationStatus::authorized;
    std::vector<std::pair<int64_t, int64_t>> reports;
    std::expected<PhotosLibraryEstimate, PhotosEstimateError> outcome = PhotosLibraryEstimate{};
    // Mutable because estimate() is const and still has to record each call.
    mutable std::vector<std::stop_token> tokens;

    PhotosAuthorizationStatus authorizationStatus() const override { return status; }
    PhotosAuthorizationStatus requestAuthorization() const override { return answer; }
    std::expected<PhotosLibraryEstimate, PhotosEstimateError> estimate(std::stop_token stop,
                                                                      const Progress& progress) const override {
        // The token is stored but not obeyed: a cancelled run still sends its reports and returns
        // its outcome, so dropping them is left to the coordinator.
        tokens.push_back(stop);
        for (const auto& [done, total] : reports) progress(done, total);
        return outcome;
    }
};

PhotosLibraryEstimate estimateOf(int64_t assets, uint64_t bytes) {
    PhotosLibraryEstimate estimate;
    estimate.assetCount = assets;
    estimate.knownBytes = bytes;
    return estimate;
}

struct Fixture {
    // Both executors are declared first and so destroyed last, after the model and the coordinator
    // that were given their addresses.
    ManualExecutor gui;
    ManualExecutor utility;
    std::unique_ptr<AppModel> model = std::make_unique<AppModel>(std::make_shared<MemoryDefaultsStore>(),
                                                                 ModelExecutors{&gui, &gui, &utility});
    Testing::FakeDiagnosticsLog log;
    std::shared_ptr<FakeEstimator> estimator = std::make_shared<FakeEstimator>();
    std::unique_ptr<PhotosCoordinator> photos;
    std::vector<Phase> seen;

    Fixture() {
        model->diagnostics = &log;
        photos = std::make_unique<PhotosCoordinator>(model.get(), estimator, &utility, &gui);
        // Records the phase at each change, including ones that are gone by the end of a test. The
        // lambda holds this, so a fixture must stay where it was built.
        QObject::connect(&photos->observation, &ObservationRegistrar::changed, photos.get(),
                         [this](int) { seen.push_back(photos->phase()); });
    }
    // Runs the queued background work and what it sent back, until nothing is left.
    void runEverything() {
        // Either queue can feed the other, so one pass may not be enough. The loop ends after a
        // pass in which both ran nothing, and since nothing ran, nothing new was queued; the order
        // in which the two calls are evaluated does not matter.
        while (utility.runAll() + gui.runAll() > 0) {
        }
    }
};

} // namespace

void PhotosCoordinatorTest::startWhileEstimatingDropsTheOldRun() {
    Fixture f;
    f.estimator->reports = {{500, 1'000}};
    f.estimator->outcome = estimateOf(1'000, 1'000'000);
    f.photos->start();
    QCOMPARE(f.photos->phase(), Phase::estimating(0, 0));
    f.utility.runAll(); // the old run's report and result wait on the GUI thread
    f.seen.clear();
    f.estimator->reports = {};
    f.estimator->outcome = estimateOf(7, 7'000);
    f.photos->start();
    // This is the first run's token: the second run's work still sits in the utility queue, so the
    // estimator has been called once so far.
    QVERIFY(f.estimator->tokens.front().stop_requested());
    QCOMPARE(f.seen, (std::vector<Phase>{Phase::off(), Phase::estimating(0, 0)}));
    QCOMPARE(f.gui.runAll(), std::size_t(2)); // late old report and result
    QCOMPARE(f.photos->phase(), Phase::estimating(0, 0));
    QVERIFY(!f.model->photosEstimate());
    f.runEverything();
    QCOMPARE(f.photos->phase(), Phase::finished(estimateOf(7, 7'000)));
    QCOMPARE(f.model->photosEstimate()->total, uint64_t(7'000));
}

// Stops between the question and its answer. The answer that arrives afterwards must not start an
// estimate, which the empty token list proves.
void PhotosCoordinatorTest::stopWhileAskingIgnoresTheAnswer() {
    Fixture f;
    f.estimator->status = PhotosAuthorizationStatus::notDetermined;
    f.photos->start();
    QCOMPARE(f.photos->phase(), Phase::asking());
    f.photos->stop();
    f.runEverything();
    QCOMPARE(f.photos->phase(), Phase::off());
    QVERIFY(f.estimator->tokens.empty());
    QVERIFY(!f.model->photosEstimate());

    // The status is still undetermined, so this start has to ask again; the earlier stop must not
    // block a later run.
    f.photos->start();
    f.runEverything(); // the answer, then the estimate
    QCOMPARE(f.photos->phase().kind, Case::done);
}

void PhotosCoordinatorTest::reportAfterTheResultIsIgnored() {
    Fixture f;
    f.estimator->reports = {{10, 20}};
    f.estimator->outcome = estimateOf(20, 2'000);
    f.photos->start();
    f.utility.runAll();
    QCOMPARE(f.gui.count(), std::size_t(2));
    // The queue holds the report at index 0 and the result at index 1. Running the result first
    // leaves the report to arrive in a finished phase, which it must not turn back into
    // estimating.
    QVERIFY(f.gui.runAt(1)); // the result overtakes the report
    QVERIFY(f.gui.runNext());
    QCOMPARE(f.photos->phase(), Phase::finished(estimateOf(20, 2'000)));
}

void PhotosCoordinatorTest::accessDecidesThePhase_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("ends");
    using S = PhotosAuthorizationStatus;
    // Where access is already settled, the answer is the opposite of what the status calls for, so
    // a needless question would show up as a wrong end phase as well as in the asks column.
    QTest::newRow("granted at start") << int(S::authorized) << int(S::denied) << false << int(Case::done);
    QTest::newRow("limited at start") << int(S::limited) << int(S::denied) << false << int(Case::done);
    QTest::newRow("restricted") << int(S::restricted) << int(S::authorized) << false << int(Case::denied);
    QTest::newRow("denied") << int(S::denied) << int(S::authorized) << false << int(Case::denied);
    QTest::newRow("asked, granted") << int(S::notDetermined) << int(S::authorized) << true << int(Case::done);
    QTest::newRow("asked, refused") << int(S::notDetermined) << int(S::denied) << true << int(Case::denied);
    // Stands for a value outside the expected answers: it has to count as a refusal, not as
    // access.
    QTest::newRow("an unknown answer") << int(S::notDetermined) << 99 << true << int(Case::denied);
}

void PhotosCoordinatorTest::accessDecidesThePhase() {
    QFETCH(int, status);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(int, ends);
    Fixture f;
    f.estimator->status = static_cast<PhotosAuthorizationStatus>(status);
    f.estimator->answer = static_cast<PhotosAuthorizationStatus>(answer);
    f.photos->start();
    f.runEverything();
    // Asking is a passing phase that is over once the queues are empty, so it is looked up in the
    // recorded changes.
    const bool asked = std::ranges::any_of(f.seen, [](const Phase& phase) { return phase.kind == Case::asking; });
    QCOMPARE(asked, asks);
    QCOMPARE(int(f.photos->phase().kind), ends);
    QCOMPARE(f.model->photosEstimate().has_value(), ends == int(Case::done));
    QVERIFY(f.log.lines.empty());
}

void PhotosCoordinatorTest::errorsEndTheRun_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("ends");
    QTest::addColumn<int>("lines");
    QTest::newRow("failed") << int(PhotosEstimateError::failed) << int(Case::failed) << 1;
    QTest::newRow("cancelled") << int(PhotosEstimateError::cancelled) << int(Case::off) << 0;
}

void PhotosCoordinatorTest::errorsEndTheRun() {
    QFETCH(int, error);
    QFETCH(int, ends);
    QFETCH(int, lines);
    Fixture f;
    // An estimate from before the run, so the check below shows that a run without a result also
    // clears the old one.
    f.model->setPhotosEstimate(PhotosEstimate{1, QStringLiteral("old")});
    f.estimator->outcome = std::unexpected(static_cast<PhotosEstimateError>(error));
    f.photos->start();
    f.runEverything();
    QCOMPARE(int(f.photos->phase().kind), ends);
    QVERIFY(!f.model->photosEstimate());
    QCOMPARE(int(f.log.lines.size()), lines);
    // The guard keeps front() off an empty list in the cancelled row. A failure is logged without
    // paths, neither in the path list nor as a slash in the message.
    if (lines == 1) {
        QVERIFY(f.log.lines.front().message.starts_with("Photos estimate failed: "));
        QVERIFY(f.log.lines.front().message.find('/') == std::string::npos);
        QVERIFY(f.log.lines.front().paths.empty());
    }
}

void PhotosCoordinatorTest::releasedModelIsLeftAlone() {
    Fixture f;
    f.estimator->outcome = estimateOf(3, 300);
    f.photos->start();
    f.utility.runAll();
    // The report of the finished estimate is already queued for the GUI here. It must still bring
    // the phase to finished, although there is no model left to store the estimate in.
    f.model.reset();
    f.gui.runAll();
    QCOMPARE(f.photos->phase(), Phase::finished(estimateOf(3, 300)));
    QVERIFY(f.log.lines.empty());
    f.photos->stop(); // nothing left to clear
    QCOMPARE(f.photos->phase(), Phase::off());
}

void PhotosCoordinatorTest::manyReportsOnlyOfTheNewestRun() {
    Fixture f;
    const int64_t assets = 1'000'000;
    for (int64_t done = 500; done <= assets; done += 500) f.estimator->reports.push_back({done, assets});
    // The loop gives 1'000'000 / 500 = 2'000 reports and already ends on the full count, so this
    // one repeats the last. With the result, 2'001 + 1 = 2'002 tasks wait on the GUI queue.
    f.estimator->reports.push_back({assets, assets});
    QCOMPARE(f.estimator->reports.size(), std::size_t(2'001));
    f.estimator->outcome = estimateOf(assets, 5'000'000'000);
    f.photos->start();
    f.utility.runAll();
    QCOMPARE(f.gui.count(), std::size_t(2'002));
    f.seen.clear();
    f.gui.runAll();
    // Equal reports are stored silently: at most one change per report, then done.
    QVERIFY(f.seen.size() <= 2'001 + 1);
    QCOMPARE(f.seen.back().kind, Case::done);

    // A restart while the reports of the first run still wait: none of them lands.
    f.photos->start();
    f.utility.runAll();
    f.photos->start();
    f.seen.clear();
    // All of these tasks belong to the replaced run; the newest one has not left the utility
    // queue, so neither a change nor a count other than zero may show.
    QCOMPARE(f.gui.runAll(), std::size_t(2'002));
    QVERIFY(f.seen.empty());
    QCOMPARE(f.photos->phase(), Phase::estimating(0, 0));
}
