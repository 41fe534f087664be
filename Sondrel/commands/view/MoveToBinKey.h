#pragma once

#include <functional>

class QAction;
class QWidget;

namespace Sondrel {

class AppModel;

// Delete on an item view runs Move to Bin, as the desktop's file managers have it. The key is bound to
// the view and its children only, never to the menu item (bare keys stay off the menus); a text field
// with the focus keeps Delete for its editing.
QAction* addMoveToBinKey(QWidget* view, std::function<void()> moveToBin);

// The Move to Bin command of the registry, when it is enabled for `model`.
void runMoveToBinCommand(AppModel& model);

} // namespace Sondrel
