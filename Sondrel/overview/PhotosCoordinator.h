#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QPointer>

#include "Ellesmoor/photos/PhotosEstimating.h"

namespace Sondrel {

class AppModel;

// Runs the Photos-library estimate and publishes it to the model's photosEstimate. GUI thread only;
// it holds the model weakly.
class PhotosCoordinator : public QObject {
    Q_OBJECT

public:
    enum class Phase : uint8_t { off, running, done };

    PhotosCoordinator(AppModel* model, std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator);
    ~PhotosCoordinator() override;

    // The application's coordinator, or nothing while the estimate cannot run from the application.
    static std::shared_ptr<PhotosCoordinator> makeSystem(AppModel* model,
                                                         std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator);

    Phase phase() const { return phase_; }
    uint64_t runNumber() const { return runNumber_; }
    AppModel* model() const { return model_; }

    // Stops any estimate under way and starts a new one; returns at once.
    virtual void start();
    // Cancels the estimate under way and clears the model's photosEstimate.
    virtual void stop();
    // For quitting: cancels the estimate, waits for it and refuses new work.
    virtual void shutDown();

protected:
    void setPhase(Phase phase) { phase_ = phase; }

private:
    QPointer<AppModel> model_;
    std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator_;
    Phase phase_ = Phase::off;
    uint64_t runNumber_ = 0;
};

} // namespace Sondrel
