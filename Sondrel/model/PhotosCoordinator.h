#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include <QObject>
#include <QPointer>

#include "Ellesmoor/photos/PhotosEstimating.h"
#include "Sondrel/model/base/Observation.h"

namespace Sondrel {

class AppModel;
class Executor;

// Runs the Photos-library estimate and publishes how far it got as an observed phase; a finished
// estimate goes to the model's photosEstimate. GUI thread only; it holds the model weakly. Every
// start and stop begins a new run number, and work of an older run changes nothing when it returns.
class PhotosCoordinator : public QObject {
    Q_OBJECT

public:
    struct Phase {
        enum class Case : uint8_t { estimating, done, off, asking, denied, failed };
        Case kind = Case::off;
        int64_t done = 0;
        int64_t total = 0;
        std::optional<Ellesmoor::PhotosLibraryEstimate> estimate;

        static Phase off() { return {}; }
        static Phase asking() { return {Case::asking, 0, 0, std::nullopt}; }
        static Phase denied() { return {Case::denied, 0, 0, std::nullopt}; }
        static Phase failed() { return {Case::failed, 0, 0, std::nullopt}; }
        static Phase estimating(int64_t done, int64_t total) { return {Case::estimating, done, total, std::nullopt}; }
        static Phase finished(Ellesmoor::PhotosLibraryEstimate estimate) {
            return {Case::done, 0, 0, std::move(estimate)};
        }
        bool operator==(const Phase&) const = default;
    };
    enum class Property : int { phase };

    // `utility` runs the estimate and the access request, `gui` brings results back; missing ones are
    // the model's. Both must outlive the coordinator's work.
    PhotosCoordinator(AppModel* model, std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator,
                      Executor* utility = nullptr, Executor* gui = nullptr);
    ~PhotosCoordinator() override;

    // The application's coordinator over `estimator`, with the model's executors.
    static std::shared_ptr<PhotosCoordinator> makeSystem(AppModel* model,
                                                         std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator);

    const Phase& phase() const;
    uint64_t runNumber() const { return run_; }
    AppModel* model() const;

    // Stops any estimate under way and starts a new one; returns at once.
    virtual void start();
    // Cancels the estimate under way, without waiting, and clears the phase and the model's estimate.
    virtual void stop();
    // For quitting: stops and refuses new work; the caller waits for the utility pool.
    virtual void shutDown();

    ObservationRegistrar observation{this};

protected:
    void setPhase(Phase phase);

private:
    void decide(uint64_t run, Ellesmoor::PhotosAuthorizationStatus status);
    void estimate(uint64_t run);
    void report(uint64_t run, int64_t done, int64_t total);
    void finish(uint64_t run, std::expected<Ellesmoor::PhotosLibraryEstimate, Ellesmoor::PhotosEstimateError> outcome);

    QPointer<AppModel> model_;
    std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator_;
    Executor* utility_ = nullptr;
    Executor* gui_ = nullptr;
    Phase phase_;
    uint64_t run_ = 0;
    std::stop_source stop_;
    bool shutDown_ = false;
};

} // namespace Sondrel
