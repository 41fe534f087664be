#include "Tarnwick/platform/BulkAttributeReader.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Tarnwick/platform/DeviceNumber.h"

namespace Tarnwick {

namespace {

static_assert(std::endian::native == std::endian::little, "records are packed in the host's little-endian order");

using Layout = BulkAttributeLayout;

constexpr unsigned statxMask =
    STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_MTIME | STATX_BTIME;
constexpr int statxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr int interruptRetries = 8;
constexpr size_t direntBufferBytes = 32 * 1024;
// More room than the largest directory entry: a read that left this much unused was not cut short by the buffer.
constexpr size_t shortReadMargin = 512;

template <class Value>
void store(std::byte* record, size_t offset, Value value) {
    std::memcpy(record + offset, &value, sizeof value);
}

constexpr size_t alignedRecordSize(size_t bytes) { return (bytes + 7) & ~size_t{7}; }

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

uint32_t objectType(uint16_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return Layout::typeRegular;
    case S_IFDIR: return Layout::typeDirectory;
    case S_IFLNK: return Layout::typeSymbolicLink;
    case S_IFBLK: return Layout::typeBlockDevice;
    case S_IFCHR: return Layout::typeCharacterDevice;
    case S_IFSOCK: return Layout::typeSocket;
    case S_IFIFO: return Layout::typeFifo;
    default: return Layout::typeOther;
    }
}

int statEntry(int directory, const char* name, struct statx& status) {
    for (int attempt = 0;; ++attempt) {
        if (::statx(directory, name, statxFlags, statxMask, &status) == 0) return 0;
        if (errno != EINTR || attempt == interruptRetries) return errno;
    }
}

// Writes the record of one entry at `record` and returns its length. The caller made room for
// the largest fixed part plus the name.
size_t packRecord(std::byte* record, const char* name, size_t nameLength, int directory) {
    struct statx status;
    const int error = statEntry(directory, name, status);

    uint32_t returnedCommon = Layout::commonName | Layout::commonError | Layout::commonReturnedAttributes;
    uint32_t returnedDirectory = 0;
    uint32_t returnedFile = 0;
    const uint32_t type = error == 0 && (status.stx_mask & STATX_TYPE) ? objectType(status.stx_mode) : 0;
    const bool isDirectory = type == Layout::typeDirectory;
    const size_t fixedSize = isDirectory ? Layout::directoryFixedSize : Layout::fileFixedSize;
    std::memset(record, 0, fixedSize);

    if (error == 0) {
        returnedCommon |= Layout::commonDevice | Layout::commonFlags;
        store<int32_t>(record, Layout::deviceOffset, encodedDevice(status.stx_dev_major, status.stx_dev_minor));
        if (status.stx_mask & STATX_TYPE) {
            returnedCommon |= Layout::commonObjectType;
            store<uint32_t>(record, Layout::objectTypeOffset, type);
        }
        if (status.stx_mask & STATX_MTIME) {
            returnedCommon |= Layout::commonModified;
            store<int64_t>(record, Layout::modifiedSecondsOffset, status.stx_mtime.tv_sec);
            store<int64_t>(record, Layout::modifiedNanosecondsOffset, status.stx_mtime.tv_nsec);
        }
        if (status.stx_mask & STATX_INO) {
            returnedCommon |= Layout::commonFileID;
            store<uint64_t>(record, Layout::fileIDOffset, status.stx_ino);
        }
        if (status.stx_mask & STATX_BTIME) {
            returnedCommon |= Layout::commonAdded;
            store<int64_t>(record, Layout::addedSecondsOffset, status.stx_btime.tv_sec);
            store<int64_t>(record, Layout::addedNanosecondsOffset, status.stx_btime.tv_nsec);
        }
        if (isDirectory) {
            if (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
                returnedDirectory |= Layout::directoryMountStatus;
                const bool isMountRoot = status.stx_attributes & STATX_ATTR_MOUNT_ROOT;
                store<uint32_t>(record, Layout::mountStatusOffset, isMountRoot ? Layout::mountStatusMountPoint : 0);
            }
        } else {
            if (status.stx_mask & STATX_NLINK) {
                returnedFile |= Layout::fileLinkCount;
                store<uint32_t>(record, Layout::linkCountOffset, status.stx_nlink);
            }
            if (status.stx_mask & STATX_SIZE) {
                // No resource forks: the total of all forks is the data fork.
                returnedFile |= Layout::fileTotalSize | Layout::fileDataLength;
                store<int64_t>(record, Layout::totalSizeOffset, static_cast<int64_t>(status.stx_size));
                store<int64_t>(record, Layout::dataLengthOffset, static_cast<int64_t>(status.stx_size));
            }
            if (status.stx_mask & STATX_BLOCKS) {
                returnedFile |= Layout::fileAllocatedSize;
                store<int64_t>(record, Layout::allocatedSizeOffset, static_cast<int64_t>(status.stx_blocks * 512));
            }
        }
    }

    const size_t length = alignedRecordSize(fixedSize + nameLength + 1);
    store<uint32_t>(record, Layout::lengthOffset, static_cast<uint32_t>(length));
    store<uint32_t>(record, Layout::returnedCommonOffset, returnedCommon);
    store<uint32_t>(record, Layout::returnedDirectoryOffset, returnedDirectory);
    store<uint32_t>(record, Layout::returnedFileOffset, returnedFile);
    store<uint32_t>(record, Layout::errorOffset, static_cast<uint32_t>(error));
    store<int32_t>(record, Layout::nameReferenceOffset, static_cast<int32_t>(fixedSize - Layout::nameReferenceOffset));
    store<uint32_t>(record, Layout::nameReferenceOffset + 4, static_cast<uint32_t>(nameLength + 1));
    std::memcpy(record + fixedSize, name, nameLength + 1);
    std::memset(record + fixedSize + nameLength + 1, 0, length - fixedSize - nameLength - 1);
    return length;
}

} // namespace

int32_t readBulkAttributes(int32_t directory, const AttributeRequest& request, void* buffer, size_t bufferSize,
                           uint64_t options) {
    if (request != Layout::listingRequest || options != Layout::listingOptions) {
        errno = EINVAL;
        return -1;
    }
    auto* const out = static_cast<std::byte*>(buffer);
    size_t used = 0;
    int32_t count = 0;
    alignas(8) char dirents[direntBufferBytes];
    off_t resumeAt = 0; // the position just after the last entry handled

    for (;;) {
        const ssize_t read = ::getdents64(directory, dirents, sizeof dirents);
        if (read < 0) {
            // Hand over what is packed; the failure repeats on the next call.
            if (count > 0) return count;
            return -1;
        }
        if (read == 0) return count;

        for (ssize_t position = 0; position < read;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(dirents + position);
            position += entry->d_reclen;
            if (isDotOrDotDot(entry->d_name)) {
                resumeAt = entry->d_off;
                continue;
            }
            const size_t nameLength = std::strlen(entry->d_name);
            if (used + alignedRecordSize(Layout::fileFixedSize + nameLength + 1) > bufferSize) {
                if (count == 0) {
                    errno = ERANGE; // not even one record fits
                    return -1;
                }
                // Resume at this entry next time; a folder that cannot be repositioned fails
                // rather than lose entries.
                if (::lseek(directory, resumeAt, SEEK_SET) < 0) return -1;
                return count;
            }
            used += packRecord(out + used, entry->d_name, nameLength, directory);
            resumeAt = entry->d_off;
            ++count;
        }
        // A short read usually means the folder is exhausted; hand over what is packed rather
        // than spend a read on proving it. The caller's next call finds the end (or the rest).
        if (count > 0 && static_cast<size_t>(read) + shortReadMargin < sizeof dirents) return count;
    }
}

} // namespace Tarnwick
