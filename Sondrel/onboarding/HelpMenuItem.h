#pragma once

#include <functional>

class QAction;
class QObject;

namespace Sondrel {

// The Help menu's first item: "<application> Help", F1, which opens the help window.
QAction* makeHelpMenuItem(QObject* parent, std::function<void()> openHelp);

} // namespace Sondrel
