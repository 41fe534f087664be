#pragma once

#include <cstdint>

#include <QString>

namespace Sondrel {

// The count with the locale's grouping, a blank and the singular word for exactly 1, else the plural:
// "1 file", "0 files", "2,500 files".
QString countText(int64_t count, const QString& singular, const QString& plural);

} // namespace Sondrel
