#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "Tarnwick/model/values/EntryKind.h"
#include "Tarnwick/model/values/FileIdentity.h"

namespace Tarnwick {

enum class ValidationOutcome : uint8_t {
    same,    // still what the scan recorded
    changed, // something else is there now, or it could not be examined
    missing, // nothing is there
};

// Before acting on an item of a scan, checks with one status call that the disk still holds the
// item the scan saw. Never fails and changes nothing on disk; holds no state beyond the status call,
// so any thread may use it.
class ItemValidator {
public:
    // fstatat semantics on a NUL-terminated path without following a final link: 0 and `status`
    // filled, or the error number.
    using StatusCall = std::function<int(const char* path, struct stat& status)>;

    // The item as the scan recorded it.
    struct RecordedItem {
        std::string_view path; // absolute, exact bytes
        FileIdentity identity;
        EntryKind kind = EntryKind::file;
        uint64_t size = 0;       // data length; not compared for a folder
        bool isFolder = false;   // compared by identity and kind only
        int64_t modifiedSeconds = 0;
        std::optional<int32_t> modifiedNanoseconds; // absent: the modification time is not compared
    };

    ItemValidator();
    explicit ItemValidator(StatusCall statusCall);

    ValidationOutcome validate(const RecordedItem& item) const;

    // fstatat(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW).
    static int systemStatus(const char* path, struct stat& status);

private:
    StatusCall statusCall;
};

} // namespace Tarnwick
