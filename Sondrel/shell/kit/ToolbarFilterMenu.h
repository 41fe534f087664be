#pragma once

#include <functional>
#include <optional>

#include <QPoint>
#include <QToolButton>

#include "Sondrel/explore/ExtensionFilterResult.h"
#include "Tarnwick/classify/FileKind.h"

class QMenu;

namespace Sondrel {

// The toolbar's "Filter" button: pops up the file kinds of the show-one-type filter, "By Extension…"
// and "Clear Filter", the active one ticked, 4 px under its bottom-left corner. Built afresh on every
// click, so the marks follow the filter of that moment.
class ToolbarFilterMenu : public QToolButton {
    Q_OBJECT

public:
    ToolbarFilterMenu(std::optional<ExtensionFilterResult> active, bool compact,
                      std::function<void(Tarnwick::FileKind kind)> onKind, std::function<void()> onExtension,
                      std::function<void()> onClear, QWidget* parent = nullptr);

    void setActive(std::optional<ExtensionFilterResult> active);
    // The menu as a click builds it; the caller owns it.
    QMenu* makeMenu();
    std::optional<QPoint> popupPosition() const;

    // The symbol a kind's item shows.

private:
    void refreshLabel();
    void popUp();

    std::optional<ExtensionFilterResult> active_;
    bool compact_;
    std::function<void(Tarnwick::FileKind)> onKind_;
    std::function<void()> onExtension_;
    std::function<void()> onClear_;
};

} // namespace Sondrel
