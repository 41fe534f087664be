#pragma once

#include <QString>

namespace Sondrel {

// The age of a scan in words: "just now", "5 min ago", "3 hr ago", "1 day ago", "12 days ago". The
// seconds are truncated toward zero; NaN and negative ages (a clock set back) read "just now", and ages
// beyond the 64-bit range count as its largest value.
QString agoText(double seconds);

} // namespace Sondrel
