/*
 * Keeps the latest WindowValues and emits changed when a publish differs.
 */
#include "Sondrel/shell/WindowContext.h"

namespace Sondrel {

void WindowContext::publish(WindowValues values) {
    // Compared first, because the assignment overwrites the old values.
    const bool differs = !(values == values_);
    values_ = std::move(values);
    if (differs) emit changed();
}

} // namespace Sondrel
