#pragma once

#include <functional>

#include <QToolButton>

#include "Tarnwick/classify/FileKind.h"

namespace Sondrel {

// The toolbar's "Filter" button: a menu of the file kinds, then "By Extension…" when that action is
// given (checked while an extension filter shows), then "Clear Filter" while a filter is active.
class ToolbarFilterMenu : public QToolButton {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(Tarnwick::FileKind)> onKind;
        std::function<void()> onExtension;
        std::function<void()> onClear;
    };

    // `active`: a filter result shows; `byExtension`: it is an extension filter.
    ToolbarFilterMenu(bool active, bool byExtension, bool compact, Actions actions, QWidget* parent = nullptr);

    virtual void setActive(bool active, bool byExtension);
    bool active() const { return active_; }

private:
    void rebuildMenu();

    Actions actions_;
    bool active_ = false;
    bool byExtension_ = false;
};

} // namespace Sondrel
