#pragma once

#include <functional>

#include <QWidget>

#include "Sondrel/model/ScreenChoice.h"

namespace Sondrel {

class ShellModel;
class WindowContext;

// What a page is built from: the choice that asked for it, the model's values it was chosen by, the
// model, the window's published values, and the action a first screen runs once it is drawn.
struct PageRequest {
    const ScreenChoice& choice;
    const ScreenInputs& inputs;
    ShellModel& model;
    WindowContext& context;
    std::function<void()> onDrawn;
};

using PageFactory = std::function<QWidget*(const PageRequest&)>;

// The one place that maps a screen rule to the page that draws it. A rule whose screen the model
// cannot feed gives the placeholder the window's last rules would.
PageFactory pageFactory(ScreenRule rule);

} // namespace Sondrel
