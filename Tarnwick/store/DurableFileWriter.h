#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "Tarnwick/store/FileCalls.h"

namespace Tarnwick {

// Replaces a file so that after a crash or a power cut it holds either the old bytes or the new
// ones, never a part: the bytes go to a hidden temporary file beside it (mode 0600), which is
// written completely, synced, renamed over the target, and then the folder is synced. On any
// failure the temporary file is removed and the earlier file is left as it was.
class DurableFileWriter {
public:
    struct Error {
        std::string step;  // what failed: "create", "write", "sync", "close", "rename", "sync the folder", ...
        int errorNumber = 0;
        std::string description() const;
    };

    // The temporary name: "." + name + "." + a new version-4 UUID + ".tmp".
    static std::expected<void, Error> replace(const std::string& directory, const std::string& name,
                                              std::string_view bytes, const FileCalls& calls = FileCalls::system());
};

} // namespace Tarnwick
