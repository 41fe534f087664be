#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "Tarnwick/platform/FileCalls.h"
#include "Tarnwick/platform/WriteTarget.h"

namespace Tarnwick {

// Writes a file that replaces another only once it is whole: the bytes go to a temporary file beside
// the target, every write is checked, the file is synced, and only then renamed over the target, whose
// folder is synced last. Until `commit` succeeds the earlier file stays as it was; a replacement dropped
// uncommitted removes its temporary file. After a crash or a power cut the target holds the old bytes or
// the new ones, never a part.
//
// Where the file system allows it the temporary file has no name while it is written (O_TMPFILE) and is
// linked under its temporary name just before the rename, so a writer that is killed leaves nothing
// behind. Elsewhere it is created under that name. Either way the writer holds LOCK_EX on it from its
// creation to the rename, which tells a sweep of leftovers (LeftoverFiles) to keep its hands off.
//
// Any thread.
class FileReplacement {
public:
    struct Options {
        // How the path is taken.
        enum class Target : uint8_t {
            // As WriteTarget resolves it, refusing what is not a regular file and another user's planted
            // links; a replaced file's mode, owner and group go to the new one, and the user's own leftover
            // temporary files older than a day are cleared out of the folder first.
            followLinks,
            // The name itself, in a folder of the application's own, whatever it names now; the new file
            // always gets `mode`.
            exactName,
        };

        // A new file's mode, less the umask.
        mode_t mode = 0666;
        Target target = Target::followLinks;
        // The temporary file's name for the target's name, or nothing when none can be made; when unset
        // ".<name>.<16 hex digits>.tmp".
        std::function<std::optional<std::string>(const std::string& name)> temporaryName;
        FileCalls calls = FileCalls::system();
    };

    static std::expected<FileReplacement, std::error_code> begin(const std::string& path, mode_t mode = 0666);
    static std::expected<FileReplacement, std::error_code> begin(const std::string& path, Options options);
    // The whole of `bytes` as one replacement.
    static std::error_code replace(const std::string& path, std::string_view bytes, mode_t mode = 0666);
    static std::error_code replace(const std::string& path, std::string_view bytes, Options options);

    // Whether `name` is one of the default temporary names: "." + a name + "." + 16 lower-case hex
    // digits + ".tmp".
    static bool isTemporaryName(std::string_view name);

    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // Appends all of `bytes`; the first failure sticks and fails `commit` too.
    std::error_code write(std::string_view bytes);
    std::error_code commit();

    // The path the file gets: the target with its links resolved.
    const std::string& target() const { return target_; }
    // What failed, for a log line: "write", "sync", "link", "rename", ...; empty while nothing has.
    std::string_view failedStep() const { return failedStep_; }

private:
    FileReplacement(std::string target, std::string name, int folder, Options options);
    std::error_code create(mode_t mode);
    std::error_code createNamed(mode_t mode);
    std::error_code linkUnnamed();
    std::error_code fail(std::string_view step, int errorNumber);
    std::error_code keepEarlierAttributes();
    void discard() noexcept;

    std::string target_;
    std::string name_;       // the target's name in `folder_`
    std::string temporary_;  // the temporary file's name in `folder_`, once it has one
    int folder_ = -1;
    int fd_ = -1;
    Options options_;
    std::optional<struct stat> earlier_;
    std::error_code failure_;
    std::string_view failedStep_;
};

} // namespace Tarnwick
