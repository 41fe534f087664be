#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

class QWidget;

namespace Sondrel {

class WindowContext;

// What a screen hands the main window for its toolbar: the title (the window's title follows it), an
// optional help text behind a help button, and what Search and Rescan do. The row it makes is the
// title at the left, a stretch, then Search and, when shown, Rescan at the right.
struct ScreenHeader {
    QString title = {};
    std::optional<QString> help = {};
    // Nothing: Search opens the window's palette, and is disabled when there is none.
    std::function<void()> onSearch = {};
    // Nothing: Rescan rescans the shown scan as the window offers, and is disabled when it does not.
    std::function<void()> onRescan = {};
    bool showsRescan = true;

    // The toolbar's widgets: the title, a stretch and the shared toolbar actions, which read the
    // window's palette, scan menu and busy state from `context`. Made afresh whenever the window's
    // rescan action comes or goes, because Rescan falls back to it.
    QList<QWidget*> toolbarWidgets(WindowContext& context) const;
};

} // namespace Sondrel
