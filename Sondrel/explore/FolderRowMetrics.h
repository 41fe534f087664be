#pragma once

namespace Sondrel {

// The folder table's rows: every row this tall, each level of the outline indented by this much.
inline constexpr int rowHeight = 24;
inline constexpr int rowIndentation = 14;

} // namespace Sondrel
