#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Tarnwick {

// Appends each component to `base`, with a "/" before it unless the text so far ends with one.
// Paths are bytes: nothing is decoded or repaired.
std::string joinPath(std::string_view base, std::span<const std::string_view> components);
std::string joinPath(std::string_view base, std::string_view component);

// The same with the components given leaf first.
std::string joinPathLeafFirst(std::string_view base, std::span<const std::string_view> componentsLeafFirst);

} // namespace Tarnwick
