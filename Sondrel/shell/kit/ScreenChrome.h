#pragma once

#include <optional>
#include <functional>

#include <QList>
#include <QString>

#include "Sondrel/shell/kit/ScreenHeader.h"

class QWidget;

namespace Sondrel {

// What the page on show gives the window's one toolbar: its title (the window title follows it), its
// help text, and the widgets of its toolbar row, which the window shows while the page is on show.
class ScreenChrome {
public:
    virtual ~ScreenChrome() = default;
    virtual QString screenTitle() const = 0;
    virtual QString screenHelp() const { return {}; }
    // Made afresh for the window, which shows them while the page is on show and deletes them after.
    virtual QList<QWidget*> toolbarWidgets() { return {}; }
    // A page with a header gets its title at the left of the toolbar and the toolbar row at the right,
    // in place of the title and widgets above.
    virtual std::optional<ScreenHeader> screenHeader() const { return std::nullopt; }

    // Set by the window while the page is on show; a page whose title changes calls it.
    std::function<void()> onTitleChanged;
};

} // namespace Sondrel
