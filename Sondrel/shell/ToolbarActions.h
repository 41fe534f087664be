#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "Sondrel/scanning/RescanScope.h"
#include "Sondrel/shell/WindowContext.h"

class QToolButton;

namespace Sondrel {

// The toolbar's shared actions: search (opening the palette when the screen gives no search of its
// own) and, when asked, rescan, titled by its scope.
class ToolbarActions : public QWidget {
    Q_OBJECT

public:
    struct Content {
        std::function<void()> onSearch;
        std::function<void()> onRescan;
        bool showsRescan = false;
        std::optional<RescanScope> rescanScope;
        bool compactSearch = false;
        bool compactScanMenu = false;
        bool showsScanMenu = false;
        bool shortRescan = false;
    };

    ToolbarActions(Content content, const WindowValues& values, QWidget* parent = nullptr);

    QToolButton* searchButton() const { return search_; }
    QToolButton* rescanButton() const { return rescan_; }
    // The scope the rescan button stands for: the given one, else the whole scan named rescanTarget.
    static std::optional<RescanScope> effectiveScope(const Content& content, const WindowValues& values);

private:
    QToolButton* search_;
    QToolButton* rescan_ = nullptr;
};

} // namespace Sondrel
