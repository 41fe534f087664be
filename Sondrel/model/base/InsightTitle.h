#pragma once

#include <string_view>

#include <QString>

#include "Sondrel/model/base/InsightKind.h"

namespace Sondrel {

// The display title of an insight list, wherever the application names one.
QString insightTitle(InsightKind kind);
// The list's symbol of the Icons table, for the sidebar, its card and its command.
std::string_view insightSymbol(InsightKind kind);
// The Theme colour its card's tile is tinted with.
std::string_view insightTint(InsightKind kind);

} // namespace Sondrel
