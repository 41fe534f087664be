#pragma once

#include <functional>
#include <string_view>

#include <QPointer>
#include <QWidget>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/model/base/SettingsBinding.h"
#include "Sondrel/onboarding/view/PhotosAlert.h"

class QLabel;
class QPushButton;

namespace Sondrel {

class OnboardingButton;
class OnboardingModel;
class ObservedRefresh;
class OptionSwitch;

// The last page of the first-run flow: the Photos and update switches, written straight into the
// settings, then "Scan <drive>" (or Return), or "Choose a folder…". Turning Photos on first asks the
// Photos question, shown while the model says so; the switch stays off until the user confirms.
class ExtrasStep : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        OnboardingModel* model = nullptr;
        SettingsBinding settings{};
        QString driveName{};
        std::function<void()> finish{};
        std::function<void()> chooseFolder{};
        PhotosAlert::Presenter photosAlert = &PhotosAlert::present;
        PlatformWording wording = PlatformWording::linux();
        // Whether this program can check for updates; when not, the switch shows off, cannot be turned
        // on and says so, and the saved setting is left as it is.
        bool checksForUpdates = true;
    };

    explicit ExtrasStep(Inputs inputs, QWidget* parent = nullptr);

    void setDriveName(const QString& name);
    OnboardingButton* scanButton() const { return scan_; }
    OptionSwitch* photosSwitch() const { return photos_; }
    OptionSwitch* updatesSwitch() const { return updates_; }

private:
    QWidget* makeOption(std::string_view symbol, const QString& title, const QString& detail, const char* identifier,
                        OptionSwitch* toggle);
    QWidget* makeFolderLine();
    void photosToggled(bool on);
    void answerPhotos(bool confirmed);
    void refresh();

    Inputs inputs_;
    ObservedRefresh* refresher_ = nullptr;
    OptionSwitch* photos_ = nullptr;
    OptionSwitch* updates_ = nullptr;
    OnboardingButton* scan_ = nullptr;
    bool asking_ = false;
};

} // namespace Sondrel
