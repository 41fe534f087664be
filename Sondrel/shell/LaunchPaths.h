#pragma once

#include <span>
#include <string>
#include <vector>

namespace Sondrel {

// The folders named on the command line, from the arguments Qt leaves (the executable first): every
// argument that is neither a "-Sondrel…" key nor its value and does not start with "-", and every
// argument after "--". Kept as bytes and made absolute against `workingFolder`.
std::vector<std::string> launchPaths(std::span<const std::string> arguments, const std::string& workingFolder);

} // namespace Sondrel
