/*
 * Stores the window's published values and its motion setting, and signals only real changes.
 */
#include "Sondrel/shell/state/WindowContext.h"

namespace Sondrel {

void WindowContext::publish(WindowValues values) {
    // Compared before values_ is overwritten; the signal follows the store, so listeners read the
    // new values.
    const bool differs = !(values == values_);
    values_ = std::move(values);
    if (differs) emit changed();
}

void WindowContext::setReduceMotion(bool reduce) {
    if (reduce == reduceMotion_) return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged(reduce);
}

} // namespace Sondrel
