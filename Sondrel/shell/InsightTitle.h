#pragma once

#include <QString>

#include "Sondrel/model/InsightKind.h"

namespace Sondrel {

// The display title of an insight list, wherever the application names one.
QString insightTitle(InsightKind kind);

} // namespace Sondrel
