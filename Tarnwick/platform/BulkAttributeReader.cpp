#include "Tarnwick/platform/BulkAttributeReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Tarnwick/model/values/BirthTime.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/support/ShortCopy.h"

namespace Tarnwick {

namespace {

static_assert(std::endian::native == std::endian::little, "records are packed in the host's little-endian order");

using Layout = BulkAttributeLayout;

constexpr unsigned statxMask =
    STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_MTIME | STATX_BTIME;
constexpr int statxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr int interruptRetries = 8;
constexpr size_t direntBufferBytes = 64 * 1024;
// More room than the largest directory entry (a 19-byte header, at most 255 bytes of name, a NUL):
// a read that left this much unused was not cut short by the buffer.
constexpr size_t shortReadMargin = 512;
// The smallest read worth a call; more than any directory entry.
constexpr size_t smallestRead = 1024;

template <class Value>
void store(std::byte* record, size_t offset, Value value) {
    std::memcpy(record + offset, &value, sizeof value);
}

constexpr size_t alignedRecordSize(size_t bytes) { return (bytes + 7) & ~size_t{7}; }

// The directory-entry bytes whose records surely fit in `room` bytes. An entry of n bytes (8-byte
// aligned, at least 24) packs into at most n + 112 bytes, so the worst is 24 bytes needing 136.
constexpr size_t direntBytesFitting(size_t room) { return room / 136 * 24; }
static_assert(alignedRecordSize(Layout::fileFixedSize + (24 - 19)) == 136);

// The length of an entry's name, found in the entry's last 8 bytes: its NUL is there, since the
// entry is the 19-byte header, the name and its NUL, padded to a multiple of 8 bytes.
size_t nameLength(const struct dirent64& entry) {
    constexpr size_t header = offsetof(struct dirent64, d_name);
    static_assert(header == 19);
    const size_t length = entry.d_reclen;
    uint64_t tail;
    std::memcpy(&tail, reinterpret_cast<const char*>(&entry) + length - 8, sizeof tail);
    // In an entry of 24 bytes the last 8 begin with the header's last 3 (length and type), not name bytes.
    if (length == 24) tail |= 0xFFFFFF;
    // The lowest byte that is 0 sets the lowest bit here; bytes above it may set others.
    const uint64_t zeros = (tail - 0x0101010101010101) & ~tail & 0x8080808080808080;
    return length - 8 + static_cast<size_t>(std::countr_zero(zeros)) / 8 - header;
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The object type of each of the 16 values of a mode's type bits.
constexpr auto objectTypes = [] {
    std::array<uint32_t, 16> types{};
    types.fill(Layout::typeOther);
    types[S_IFREG >> 12] = Layout::typeRegular;
    types[S_IFDIR >> 12] = Layout::typeDirectory;
    types[S_IFLNK >> 12] = Layout::typeSymbolicLink;
    types[S_IFBLK >> 12] = Layout::typeBlockDevice;
    types[S_IFCHR >> 12] = Layout::typeCharacterDevice;
    types[S_IFSOCK >> 12] = Layout::typeSocket;
    types[S_IFIFO >> 12] = Layout::typeFifo;
    return types;
}();

uint32_t objectType(uint16_t mode) { return objectTypes[(mode & S_IFMT) >> 12]; }

void storeNameReference(std::byte* record, size_t fixedSize, size_t nameLength) {
    store<int32_t>(record, Layout::nameReferenceOffset, static_cast<int32_t>(fixedSize - Layout::nameReferenceOffset));
    store<uint32_t>(record, Layout::nameReferenceOffset + 4, static_cast<uint32_t>(nameLength + 1));
}

int statEntry(int directory, const char* name, struct statx& status) {
    for (int attempt = 0;; ++attempt) {
        if (::statx(directory, name, statxFlags, statxMask, &status) == 0) return 0;
        if (errno != EINTR || attempt == interruptRetries) return errno;
    }
}

// Stores the name, its NUL and the padding after them behind a fixed part of `fixedSize` bytes;
// returns the record's length.
size_t packName(std::byte* record, size_t fixedSize, std::string_view name) {
    const size_t length = alignedRecordSize(fixedSize + name.size() + 1);
    // The NUL lies in the last 8 bytes, so zeroing them first leaves only the name to copy.
    store<uint64_t>(record, length - 8, 0);
    copyShort(record + fixedSize, name.data(), name.size());
    return length;
}

// The record of an entry whose statx failed: its name and error, nothing else returned.
size_t packFailedRecord(std::byte* record, std::string_view name, int error) {
    const size_t length = packName(record, Layout::fileFixedSize, name);
    std::memset(record, 0, Layout::fileFixedSize);
    store<uint32_t>(record, Layout::lengthOffset, static_cast<uint32_t>(length));
    store<uint32_t>(record, Layout::returnedCommonOffset,
                    Layout::commonName | Layout::commonError | Layout::commonReturnedAttributes);
    store<uint32_t>(record, Layout::errorOffset, static_cast<uint32_t>(error));
    storeNameReference(record, Layout::fileFixedSize, name.size());
    return length;
}

} // namespace

size_t packBulkRecord(std::byte* record, std::string_view name, const struct statx& status, int error) {
    if (error != 0) return packFailedRecord(record, name, error);
    const uint32_t mask = status.stx_mask;
    const bool hasType = mask & STATX_TYPE;
    const uint32_t type = hasType ? objectType(status.stx_mode) : 0;
    const bool isDirectory = type == Layout::typeDirectory;
    const size_t fixedSize = isDirectory ? Layout::directoryFixedSize : Layout::fileFixedSize;
    const size_t length = packName(record, fixedSize, name);

    // Every byte of the fixed part is stored exactly once.
    const bool hasModified = mask & STATX_MTIME;
    const bool hasFileID = mask & STATX_INO;
    const bool hasAdded = (mask & STATX_BTIME) && knownBirthTime(status.stx_btime.tv_sec, status.stx_btime.tv_nsec);
    const uint32_t returnedCommon = Layout::commonName | Layout::commonDevice | Layout::commonFlags |
                                    Layout::commonError | Layout::commonReturnedAttributes |
                                    (hasType ? Layout::commonObjectType : 0) |
                                    (hasModified ? Layout::commonModified : 0) |
                                    (hasFileID ? Layout::commonFileID : 0) | (hasAdded ? Layout::commonAdded : 0);
    store<uint32_t>(record, Layout::lengthOffset, static_cast<uint32_t>(length));
    store<uint32_t>(record, Layout::returnedCommonOffset, returnedCommon);
    store<uint32_t>(record, Layout::returnedVolumeOffset, 0);
    store<uint32_t>(record, Layout::returnedForkOffset, 0); // may-share-blocks is not known
    store<uint32_t>(record, Layout::errorOffset, 0);
    storeNameReference(record, fixedSize, name.size());
    store<int32_t>(record, Layout::deviceOffset, encodedDevice(status.stx_dev_major, status.stx_dev_minor));
    store<uint32_t>(record, Layout::objectTypeOffset, type);
    store<int64_t>(record, Layout::modifiedSecondsOffset, hasModified ? status.stx_mtime.tv_sec : 0);
    store<int64_t>(record, Layout::modifiedNanosecondsOffset, hasModified ? status.stx_mtime.tv_nsec : 0);
    store<uint32_t>(record, Layout::flagsOffset, 0); // no dataless or firmlink items
    store<uint64_t>(record, Layout::fileIDOffset, hasFileID ? status.stx_ino : 0);
    store<int64_t>(record, Layout::addedSecondsOffset, hasAdded ? status.stx_btime.tv_sec : 0);
    store<int64_t>(record, Layout::addedNanosecondsOffset, hasAdded ? status.stx_btime.tv_nsec : 0);

    if (isDirectory) {
        const bool knowsMountRoot = status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT;
        const bool isMountRoot = knowsMountRoot && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
        store<uint32_t>(record, Layout::returnedDirectoryOffset, knowsMountRoot ? Layout::directoryMountStatus : 0);
        store<uint32_t>(record, Layout::returnedFileOffset, 0);
        store<uint32_t>(record, Layout::mountStatusOffset, isMountRoot ? Layout::mountStatusMountPoint : 0);
        store<uint64_t>(record, Layout::directoryExtendedFlagsOffset, 0);
        return length;
    }
    const bool hasLinkCount = mask & STATX_NLINK;
    const bool hasSize = mask & STATX_SIZE;
    const bool hasBlocks = mask & STATX_BLOCKS;
    // No resource forks: the total of all forks is the data fork.
    const uint32_t returnedFile = (hasLinkCount ? Layout::fileLinkCount : 0) |
                                  (hasSize ? Layout::fileTotalSize | Layout::fileDataLength : 0) |
                                  (hasBlocks ? Layout::fileAllocatedSize : 0);
    const int64_t size = hasSize ? static_cast<int64_t>(status.stx_size) : 0;
    store<uint32_t>(record, Layout::returnedDirectoryOffset, 0);
    store<uint32_t>(record, Layout::returnedFileOffset, returnedFile);
    store<uint32_t>(record, Layout::linkCountOffset, hasLinkCount ? status.stx_nlink : 0);
    store<int64_t>(record, Layout::totalSizeOffset, size);
    store<int64_t>(record, Layout::allocatedSizeOffset, hasBlocks ? static_cast<int64_t>(status.stx_blocks * 512) : 0);
    store<int64_t>(record, Layout::dataLengthOffset, size);
    store<uint64_t>(record, Layout::fileExtendedFlagsOffset, 0);
    return length;
}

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
        // Reading only what surely fits leaves the descriptor where the next call resumes, with
        // nothing read twice; near the end of the buffer a small read is not worth its call.
        size_t request = std::min(direntBytesFitting(bufferSize - used), sizeof dirents);
        if (request < smallestRead) {
            if (count > 0) return count;
            request = smallestRead; // a buffer this small may need repositioning
        }
        const ssize_t read = ::getdents64(directory, dirents, request);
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
            const size_t nameSize = nameLength(*entry);
            if (used + alignedRecordSize(Layout::fileFixedSize + nameSize + 1) > bufferSize) {
                if (count == 0) {
                    errno = ERANGE; // not even one record fits
                    return -1;
                }
                // Resume at this entry next time; a folder that cannot be repositioned fails
                // rather than lose entries.
                if (::lseek(directory, resumeAt, SEEK_SET) < 0) return -1;
                return count;
            }
            struct statx status;
            const int error = statEntry(directory, entry->d_name, status);
            used += packBulkRecord(out + used, std::string_view(entry->d_name, nameSize), status, error);
            resumeAt = entry->d_off;
            ++count;
        }
        // A short read usually means the folder is exhausted; hand over what is packed rather
        // than spend a read on proving it. The caller's next call finds the end (or the rest).
        if (count > 0 && static_cast<size_t>(read) + shortReadMargin < request) return count;
    }
}

} // namespace Tarnwick
