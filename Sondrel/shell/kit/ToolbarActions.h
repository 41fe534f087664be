#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "Sondrel/scanning/RescanScope.h"

class QToolButton;
class QHBoxLayout;

namespace Sondrel {

class ScanMenuButton;
struct ScreenHeader;
struct WindowValues;
class WindowContext;

// The row every screen's toolbar ends with: the scan menu, Search and Rescan. What the window
// publishes (the palette, whether a scan is busy, what a rescan covers, the scan menu) it reads from
// the window's context, and it follows that context's changes.
class ToolbarActions : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        // Absent: Search opens the palette.
        std::function<void()> onSearch;
        // Absent: Rescan is disabled.
        std::function<void()> onRescan;
        bool showsRescan = true;
        std::optional<RescanScope> rescanScope;
        // Search shows its symbol alone, and so does the scan menu.
        bool compactSearch = false;
        bool compactScanMenu = false;
        bool showsScanMenu = true;
        // Rescan always reads "Rescan".
        bool shortRescan = false;
    };

    ToolbarActions(Inputs inputs, WindowContext& context, QWidget* parent = nullptr);

    // A screen header's row: its own Search, and its Rescan, else the window's rescan of the open scan.
    static Inputs forHeader(const ScreenHeader& header, const WindowValues& values);

    QToolButton* searchButton() const { return search_; }
    QToolButton* rescanButton() const { return rescan_; }
    ScanMenuButton* scanMenuButton() const { return scanMenu_; }

    // "Ctrl+K" on this system: the key the palette's command binds, as the menus write it.
    static QString searchKeyText();
    // The scope Rescan shows: the row's own, else the whole scan of the window's rescan target.
    static std::optional<RescanScope> effectiveScope(const std::optional<RescanScope>& scope,
                                                     const std::optional<QString>& rescanTarget);

private:
    void refresh();

    Inputs inputs_;
    QPointer<WindowContext> context_;
    QHBoxLayout* row_;
    ScanMenuButton* scanMenu_ = nullptr;
    QToolButton* search_;
    QToolButton* rescan_ = nullptr;
};

} // namespace Sondrel
