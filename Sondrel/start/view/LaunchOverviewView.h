#pragma once

#include <functional>

#include <QWidget>

#include "Sondrel/shell/kit/ScreenChrome.h"
#include "Sondrel/start/StartScreenState.h"

class QScrollArea;
class QPushButton;

namespace Sondrel {

// The start screen: the saved scans as cards with Rescan and Open, the other drives with Scan, and
// Scan Folder…. Return opens the newest saved scan. The view keeps no state of its own: it is rebuilt
// only when the state it is given differs from the one it shows.
class LaunchOverviewView : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const Tarnwick::ScanRoot&)> onOpen;
        std::function<void(const Tarnwick::ScanRoot&)> onScan;
        std::function<void()> onScanFolder;
        // Runs once, after the first paint.
        std::function<void()> onDrawn;
    };

    LaunchOverviewView(StartScreenState state, Actions actions, QWidget* parent = nullptr);

    // The window's header reads "Overview", with no help and no Rescan: each card has its own.
    QString screenTitle() const override;
    std::optional<ScreenHeader> screenHeader() const override {
        return ScreenHeader{.title = screenTitle(), .showsRescan = false};
    }

    void setState(StartScreenState state);
    const StartScreenState& state() const { return state_; }
    // How many times the content was built, for tests of the equality rule.
    int builds() const { return builds_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* makeCard(const LaunchOverviewModel::ScanCard& card, bool first, QWidget* parent);
    QWidget* makeDrive(const LaunchOverviewModel::DriveRow& drive, QWidget* parent);
    void openFirst();

    StartScreenState state_;
    Actions actions_;
    QScrollArea* scroll_ = nullptr;
    QPushButton* firstOpen_ = nullptr;
    int builds_ = 0;
};

} // namespace Sondrel
