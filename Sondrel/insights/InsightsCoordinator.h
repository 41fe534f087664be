#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "Sondrel/insights/DuplicatesPhase.h"
#include "Sondrel/insights/InsightsEnvironment.h"
#include "Sondrel/model/AppSettings.h"
#include "Sondrel/model/Observation.h"

namespace Sondrel {

class AppModel;

// Runs the insight passes and the duplicates check over the model's shown scan. GUI thread only; it
// holds the model weakly.
class InsightsCoordinator : public QObject {
    Q_OBJECT

public:
    enum class Property : int { duplicateScope, duplicatesPhase };

    InsightsCoordinator(AppModel* model, InsightsEnvironment environment);
    ~InsightsCoordinator() override;

    // The application's coordinator, or nothing while the passes cannot run from the application.
    static std::shared_ptr<InsightsCoordinator> makeSystem(AppModel* model, InsightsEnvironment environment);

    const std::optional<std::string>& duplicateScope() const;
    const DuplicatesPhase& duplicatesPhase() const;
    // Observers are told only when the phase changes.
    void setDuplicatesPhase(DuplicatesPhase phase);
    AppModel* model() const { return model_; }
    const InsightsEnvironment& environment() const { return environment_; }

    virtual void reset();
    virtual void scanResultDidChange(bool scanJustEnded);
    virtual void settingsDidChange(const AppSettings& previous);
    virtual void checkDuplicates(std::optional<std::string> scope);
    // For quitting: cancels the passes, waits for them and refuses new work.
    virtual void shutDown();

    ObservationRegistrar observation{this};

protected:
    void setDuplicateScope(std::optional<std::string> scope);

private:
    QPointer<AppModel> model_;
    InsightsEnvironment environment_;
    std::optional<std::string> duplicateScope_;
    DuplicatesPhase duplicatesPhase_;
};

} // namespace Sondrel
