#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Tarnwick/support/paths/ProtectedPathTable.h"

namespace Tarnwick {

// What isProtectedPath says of everything strictly below one folder: nothing there is protected, all
// of it is, or it depends on the path. A walk over a tree judges a folder once and hands the answer
// down, so that only the children of a `some` folder need their own paths judged.
enum class ProtectedSubtree : uint8_t { none, all, some };

// For `folder` (an absolute path, as isProtectedPath takes it) and the same root, home and table. The
// answer `some` is always safe; `none` and `all` hold for every path below, however deep.
ProtectedSubtree protectedBelow(std::string_view folder, std::optional<std::string_view> root, std::string_view home,
                                const ProtectedPathTable& table);

} // namespace Tarnwick
