#pragma once

#include <functional>

#include <QWidget>

class QLabel;
class QPushButton;

namespace Sondrel {

class AccessStepModel;
class OnboardingButton;
class ObservedRefresh;

// The access page of the first-run flow: how to grant access in the system's settings, a status row
// that follows the access model, "Check again", a relaunch offer after a check that still finds no
// access, and the buttons on. Shows what the model holds; polls it once a second while on screen.
class AccessStep : public QWidget {
    Q_OBJECT

public:
    AccessStep(AccessStepModel& access, std::function<void()> next, QWidget* parent = nullptr);
    ~AccessStep() override;

    // The button Return presses: "Open System Settings", or "Continue" once access is granted.
    QPushButton* mainButton() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeCard();
    QWidget* makeStatusRow();
    QWidget* makeButtonRow();
    void refresh();

    AccessStepModel& access_;
    std::function<void()> next_;
    ObservedRefresh* refresher_ = nullptr;
    QWidget* waiting_ = nullptr;
    QWidget* granted_ = nullptr;
    QPushButton* relaunch_ = nullptr;
    QLabel* relaunchFailed_ = nullptr;
    OnboardingButton* openSettings_ = nullptr;
    OnboardingButton* continue_ = nullptr;
    bool polls_ = false;
};

} // namespace Sondrel
