#pragma once

#include "Sondrel/model/base/Destination.h"
#include "Sondrel/shell/PlaceholderScreen.h"

namespace Sondrel {

// A destination with no screen and no empty state to show: its case name, with the payload in
// parentheses, over "Not built yet".
class DestinationPlaceholder : public PlaceholderScreen {
    Q_OBJECT

public:
    DestinationPlaceholder(const Destination& destination, QString title, QWidget* parent = nullptr);
};

} // namespace Sondrel
