#pragma once

#include <QString>

namespace Sondrel {

// The application's name as the user reads it ("Velorin"): the display name the application object
// carries, empty before it is set. Read afresh on each use.
QString appBundleName();

} // namespace Sondrel
