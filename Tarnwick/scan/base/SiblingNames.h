#pragma once

#include <string_view>
#include <unordered_set>

namespace Tarnwick {

// The names of all items listed in one folder; they stay valid for the duration of a call.
using SiblingNames = std::unordered_set<std::string_view>;

} // namespace Tarnwick
