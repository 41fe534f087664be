#pragma once

#include <cstdint>

namespace Tarnwick {

// Why a scan store could not be made; the application then runs without saved scans.
enum class ScanStoreError : uint8_t {
    outsideAppDirectories, // the folder lies outside the application's own folders
    cannotCreateDirectory,
};

} // namespace Tarnwick
