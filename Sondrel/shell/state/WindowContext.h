#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "Sondrel/shell/state/ScanMenuState.h"

namespace Sondrel {

// The values the main window publishes once for every page's toolbar and header. Actions compare
// equal whatever closure they hold, so republishing fresh closures tells nobody; a change of
// whether an action exists, of scanBusy, of rescanTarget or of the scan menu's state does.
struct WindowValues {
    std::function<void()> openPalette;
    std::function<void()> askFilterExtension;
    // The rescan of the whole active root; empty when the model offers none.
    std::function<void()> rescanActive;
    bool scanBusy = false;
    // The display name of what a rescan would scan; absent without an active root.
    std::optional<QString> rescanTarget;
    // The scan menu; absent without an active root.
    std::optional<ScanMenuState> scanMenu;

    bool operator==(const WindowValues& other) const {
        return static_cast<bool>(openPalette) == static_cast<bool>(other.openPalette) &&
               static_cast<bool>(askFilterExtension) == static_cast<bool>(other.askFilterExtension) &&
               static_cast<bool>(rescanActive) == static_cast<bool>(other.rescanActive) &&
               scanBusy == other.scanBusy && rescanTarget == other.rescanTarget && scanMenu == other.scanMenu;
    }
};

// Handed to every page: the published values, current, with a signal when they change.
class WindowContext : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const WindowValues& values() const { return values_; }
    // Keeps the newest closures; tells pages only when the values differ.
    void publish(WindowValues values);

    // The desktop's wish for less motion: zooms fade instead of growing, pending tiles do not pulse.
    // Off until the desktop is known to ask for it.
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

signals:
    void changed();
    void reduceMotionChanged(bool reduce);

private:
    WindowValues values_;
    bool reduceMotion_ = false;
};

} // namespace Sondrel
