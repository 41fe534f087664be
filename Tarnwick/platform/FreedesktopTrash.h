#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/model/values/EntryKind.h"
#include "Tarnwick/model/values/FileIdentity.h"

namespace Tarnwick {

// Why an item stayed where it was: the error number and a sentence for the user (never the item's name,
// so that callers can put it after a name they have made safe to show).
struct TrashFailure {
    int error = 0;
    std::string reason;
    // Something else was at the item's place: what the caller checked did not move, or what moved
    // instead went straight back.
    bool replaced = false;

    bool operator==(const TrashFailure&) const = default;
};

// Where an item went, and what arrived there as the move found it right after the rename.
struct TrashedItem {
    std::string path;
    bool replaced = false;    // another object than the one checked was at its place and went instead
    bool holdsDrive = false;  // what arrived is or holds a mount point and could not go back: emptying the
                              // Trash would delete that drive's files
    bool operator==(const TrashedItem&) const = default;
};

// Moves items into the desktop's Trash, where the file manager lists them with their original place and
// can put them back: the home Trash for items on the drive of the user's data folder, the drive's own
// Trash folder for items elsewhere. Nothing is ever copied or deleted: an item that cannot be renamed
// into a Trash on its own drive stays where it is and the failure says why.
//
// Every step works through descriptors: the item's parent is pinned first, the item is compared with
// the identity the caller checked, and it is renamed out of that same descriptor; Trash folders are
// opened without following links and used only through *at calls, and only when they are the user's
// own and nobody else can write in them. A folder that is or holds a mount point (by the table of
// mounts) and the Trash folders themselves (the home Trash by identity, a drive's by its place at the
// top of any mount of its file system) are never moved. Right after the rename, what arrived is looked
// at once more: one that is or holds a mount point (swapped in at the last moment) goes straight back.
class FreedesktopTrash {
public:
    // The system calls that tests replace to bring about failures without mounts or permissions. Each
    // follows the call's contract: 0 or a descriptor, or -1 with errno set.
    struct Calls {
        std::function<int(int dirfd, const char* name, mode_t mode)> mkdirat;
        std::function<int(int fromDir, const char* fromName, int toDir, const char* toName, unsigned flags)> renameat2;
        std::function<int(int dirfd, const char* name, int flags, mode_t mode)> openat;

        static Calls system();
    };

    struct Environment {
        std::optional<std::string> home;        // $HOME
        std::optional<std::string> xdgDataHome; // $XDG_DATA_HOME; only an absolute value counts
        uid_t uid = 0;
        std::string mountInfoPath = "/proc/self/mountinfo";
        std::function<std::time_t()> clock; // the deletion date; the current time when empty

        // The process's own environment, user and clock.
        static Environment current();
    };

    explicit FreedesktopTrash(Environment environment, Calls calls = Calls::system());
    static FreedesktopTrash current() { return FreedesktopTrash(Environment::current()); }

    // Moves the item at the absolute `path` when it still is the file system object `identity` of kind
    // `kind`; returns its path in the Trash.
    std::expected<TrashedItem, TrashFailure> move(std::string_view path, FileIdentity identity, EntryKind kind) const;

    // $XDG_DATA_HOME/Trash (or $HOME/.local/share/Trash); nothing when neither is absolute.
    std::optional<std::string> homeTrash() const;

    // Every folder that is or may become a Trash: the home Trash and, for each mount, its ".Trash" and
    // ".Trash-<uid>" at the top.
    std::vector<std::string> trashFolders() const;

    // Pieces of the format, on their own so that they can be checked against the specification's rules.
    // Every byte outside A–Z a–z 0–9 - . _ ~ / as %XX.
    static std::string percentEncoded(std::string_view bytes);
    // The inverse; nothing when an escape is malformed.
    static std::optional<std::string> percentDecoded(std::string_view text);
    // The `attempt`th name tried for an item called `name` (1: the name itself, then "stem 2.ext"…),
    // shortened so that the name plus ".trashinfo" fits the file system's name limit.
    static std::string candidateName(std::string_view name, int attempt);
    // The whole .trashinfo text.
    static std::string infoText(std::string_view pathField, std::time_t deletion);

private:
    struct TrashFolder;

    std::optional<std::string> dataHome() const;
    std::expected<TrashFolder, TrashFailure> homeTrashFolder() const;
    std::expected<TrashFolder, TrashFailure> trashIn(int dataFD, const std::string& data) const;
    std::expected<TrashFolder, TrashFailure> topTrashFolder(const std::string& top, uint64_t mountID) const;
    std::optional<TrashFolder> usableDotTrash(int topFD, const std::string& top) const;
    std::expected<TrashFolder, TrashFailure> ownTrashDash(int topFD, const std::string& top) const;
    std::expected<TrashFolder, TrashFailure> withSubfolders(int trashFD, std::string trashPath) const;
    int openOrMakeFolder(int dirfd, const char* name, bool makeOnly0700) const;
    std::expected<TrashedItem, TrashFailure> moveInto(const TrashFolder& trash, int parentFD, const std::string& name,
                                                      const std::string& pathField, FileIdentity identity) const;
    bool isHomeTrashFolder(FileIdentity identity) const;
    std::expected<TrashedItem, TrashFailure> checkedArrival(const TrashFolder& trash, int parentFD, const std::string& name,
                                                            const std::string& candidate, FileIdentity identity) const;

    Environment environment_;
    Calls calls_;
};

} // namespace Tarnwick
