#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/platform/FileCalls.h"

namespace Tarnwick {

// Saves a scan as a file: its bytes are written straight from the tree's columns into a temporary
// file beside the target, which replaces the target only once it is whole and synced. The file is
// the one the format's encode gives, but a copy of the whole scan is never held in memory.
class SavedScanWriter {
public:
    // What went wrong, as a sentence to log.
    struct Error {
        std::string description;
    };

    // The number of bytes written.
    static std::expected<uint64_t, Error> save(const std::string& directory, const std::string& name,
                                               const ScanResult& result, const FileCalls& calls = FileCalls::system());
};

} // namespace Tarnwick
