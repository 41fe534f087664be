#pragma once

#include <string_view>

// The panes of the system's settings that the application sends the user to, named once so that
// every caller uses the same link. Opening them is the caller's work.
namespace Ellesmoor::SystemSettingsLinks {

inline constexpr std::string_view fullDiskAccess =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
inline constexpr std::string_view photosPrivacy =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Photos";
inline constexpr std::string_view iCloud =
    "x-apple.systempreferences:com.apple.systempreferences.AppleIDSettings?iCloud";

} // namespace Ellesmoor::SystemSettingsLinks
