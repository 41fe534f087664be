/*
 * Passes a destination's description, made fit for display, to PlaceholderScreen as its main text,
 * with an empty second text.
 */
#include "Sondrel/shell/DestinationPlaceholder.h"

#include "Sondrel/model/base/DisplayText.h"

namespace Sondrel {

DestinationPlaceholder::DestinationPlaceholder(const Destination& destination, QString title, QWidget* parent)
    : PlaceholderScreen(displayText(destination.description()), QString(), std::move(title), parent) {}

} // namespace Sondrel
