#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

class QWidget;

namespace Sondrel {

struct WindowValues;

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

    // The toolbar's widgets for the window's current values; made afresh on every change of them.
    QList<QWidget*> toolbarWidgets(const WindowValues& values) const;
};

} // namespace Sondrel
