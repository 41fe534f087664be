#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace Tarnwick {

// What a path about to be written resolves to, found with lstat alone: opening it would block on a
// FIFO and hand the bytes to a device. Only a missing file or a regular file (itself, or at the end
// of symbolic links) may be written; anything else is left alone, never opened and never replaced.
//
// Links are followed one part at a time, as the kernel would, but with its protected_symlinks rule
// applied whatever the machine's setting: a link in a sticky folder that everyone may write to is
// followed only when it belongs to the user or to the folder's owner. Anyone may plant a link in such
// a folder, and following it would let its maker choose which file the user replaces.
struct WriteTarget {
    enum class Kind : uint8_t {
        missing,     // nothing there: the file is created
        regularFile, // a regular file, or links that end at one
        fifo,
        device,
        socket,
        folder,
        linkToNothing, // a link whose target does not exist: writing would create a file elsewhere
        plantedLink,   // another user's link in a shared sticky folder, anywhere on the way
        unknown,       // lstat failed for another reason (`error`)
    };

    Kind kind = Kind::unknown;
    // Where the bytes go: `path` with every link resolved (the links themselves stay), absolute.
    std::string file;
    int error = 0;
    // The folder that holds `file`, as the resolution found it, so that a writer can tell whether it was
    // swapped since.
    dev_t folderDevice = 0;
    ino_t folderInode = 0;

    static WriteTarget resolve(const std::string& path);

    bool writable() const { return kind == Kind::missing || kind == Kind::regularFile; }
    // The errno a refused write reports: EISDIR for a folder, ENOENT for a link to nothing, EACCES for a
    // planted link, `error` when lstat failed, EINVAL for the rest.
    int refusalError() const;
    // "a FIFO", "a device", "a socket", "a folder", "a link to nothing", "a link another user made in a
    // shared folder", or the error's text.
    std::string description() const;
    // The folder part of `file` and the name in it.
    std::string folder() const;
    std::string name() const;
};

} // namespace Tarnwick
