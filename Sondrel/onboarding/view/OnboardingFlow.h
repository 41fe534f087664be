#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/model/base/SettingsBinding.h"
#include "Sondrel/onboarding/OnboardingStep.h"
#include "Sondrel/onboarding/view/PhotosAlert.h"

namespace Sondrel {

class AccessStepModel;
class ExtrasStep;
class ObservedRefresh;
class OnboardingModel;
class OnboardingStepMarks;

// What the window shows until the first run is over: a 460-point column, centred, of the step marks
// over the current page. The pages move forward only; a step the platform does not show is passed
// over. The extras page's finish marks onboarding completed through the settings, then runs onFinish.
class OnboardingFlow : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        SettingsBinding settings{};
        // The application's one access model; it outlives the flow. None: an inert one of the flow's.
        AccessStepModel* access = nullptr;
        QString driveName{};
        std::function<void()> onFinish{};
        std::function<void()> onChooseFolder{};
        OnboardingStep start = OnboardingStep::welcome;
        // The pages this flow can show, in order.
        std::vector<OnboardingStep> shown = shownSteps(false, false);
        PhotosAlert::Presenter photosAlert = &PhotosAlert::present;
        PlatformWording wording = PlatformWording::linux();
        // Whether this program can check for updates (the extras step offers it only then).
        bool checksForUpdates = true;
    };

    explicit OnboardingFlow(Inputs inputs, QWidget* parent = nullptr);
    ~OnboardingFlow() override;

    // Every page where the platform has an access grant (or the access page is asked for by name);
    // otherwise the welcome and the extras.
    static std::vector<OnboardingStep> shownSteps(bool grantExists, bool accessForced);

    OnboardingModel& model() const { return *model_; }
    OnboardingStepMarks* marks() const { return marks_; }
    // The page on show.
    QWidget* page() const { return page_; }
    void setDriveName(const QString& name);

    static constexpr int columnWidth = 460;
    static constexpr int columnInset = 30;

private:
    bool isShown(OnboardingStep step) const;
    // One step on, past any step not shown.
    void next();
    void finish();
    void showPage();
    QWidget* makePage(OnboardingStep step);

    Inputs inputs_;
    std::unique_ptr<AccessStepModel> ownAccess_;
    OnboardingModel* model_;
    ObservedRefresh* refresher_ = nullptr;
    OnboardingStepMarks* marks_ = nullptr;
    QWidget* column_ = nullptr;
    QPointer<QWidget> page_;
    QPointer<ExtrasStep> extras_;
    bool hasPage_ = false;
    OnboardingStep pageStep_ = OnboardingStep::welcome;
};

} // namespace Sondrel
