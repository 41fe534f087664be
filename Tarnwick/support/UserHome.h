#pragma once

#include <optional>
#include <string>
#include <string_view>

// The user's home folder.
namespace Tarnwick::UserHome {

// The real home folder of the user running the process, worked out on first use and then fixed:
// the account's home directory when it is an absolute path other than "/", else $HOME. No trailing "/".
const std::string& path();

// The rule behind path(): `accountHome` from the user database (nothing when there is no account
// or no home directory), `processHome` the process's own idea of its home.
std::string homePathFrom(std::optional<std::string_view> accountHome, std::string_view processHome);

// For display: "~" for the home itself, "~/..." below it, any other path unchanged.
std::string abbreviate(std::string_view path, std::string_view home);

} // namespace Tarnwick::UserHome
