#pragma once

#include <QLocale>

namespace Sondrel {

// A locale that writes whole and fixed-point numbers exactly as `locale` does. The system locale asks
// the platform for its digits and separators on every number, under a lock that every thread shares,
// so lists composed on several threads at once queued on it; the same locale made from its language,
// script and territory holds them itself. When that copy would write any probe differently (the
// environment picks separators of another locale, say), `locale` itself is returned.
QLocale numberLocale(const QLocale& locale);

} // namespace Sondrel
