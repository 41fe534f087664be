#pragma once

#include <expected>
#include <functional>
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

    // Writes one piece of the file; false when the write failed.
    using PieceWriter = std::function<bool(std::string_view piece)>;
    // Hands the file's bytes to `write` in order. When it fails on its own account it returns that
    // error; when a write failed it may return anything, and the write's error is the one told.
    using Producer = std::function<std::expected<void, Error>(const PieceWriter& write)>;
    // The same, with bytes made while they are written, so that a large file is never whole in memory.
    static std::expected<void, Error> replace(const std::string& directory, const std::string& name,
                                              const Producer& produce, const FileCalls& calls = FileCalls::system());
};

} // namespace Tarnwick
