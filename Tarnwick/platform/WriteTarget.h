#pragma once

#include <cstdint>
#include <string>

namespace Tarnwick {

// What a path about to be written resolves to, found with stat alone: opening it would block on a
// FIFO and hand the bytes to a device. Only a missing file or a regular file (itself, or at the end
// of symbolic links) may be written; anything else is left alone, never opened and never replaced.
struct WriteTarget {
    enum class Kind : uint8_t {
        missing,     // nothing there: the file is created
        regularFile, // a regular file, or links that end at one
        fifo,
        device,
        socket,
        folder,
        linkToNothing, // a link whose target does not exist: writing would create a file elsewhere
        unknown,       // stat failed for another reason (`error`)
    };

    Kind kind = Kind::unknown;
    // Where the bytes go: `path` itself, or the final target of its links (which keeps the links).
    std::string file;
    int error = 0;

    static WriteTarget resolve(const std::string& path);

    bool writable() const { return kind == Kind::missing || kind == Kind::regularFile; }
    // The errno a refused write reports: EISDIR for a folder, ENOENT for a link to nothing, `error`
    // when stat failed, EINVAL for the rest.
    int refusalError() const;
    // "a FIFO", "a device", "a socket", "a folder", "a link to nothing", or the error's text.
    std::string description() const;
};

} // namespace Tarnwick
