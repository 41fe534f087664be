/*
 * Turns raw records of a bulk directory read into ListedEntry values. A record has a fixed part,
 * whose length depends on the item's kind, and a name that a reference in it points to. Parsing
 * checks the length first, then the name, the record's own error code and the required attributes;
 * a record that falls short becomes a failed entry. One that passes fills a RawEntry, and the
 * returned Missing set names the attributes the file system left out, so that the caller can
 * supply them.
 */
#include "Tarnwick/scan/BulkAttributeParser.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "Tarnwick/platform/BulkAttributeLayout.h"
#include "Tarnwick/support/ShortCopy.h"

namespace Tarnwick {

namespace {

using Layout = BulkAttributeLayout;

// The field at a fixed offset; the caller made sure the record holds it.
template <class Value>
Value field(const std::byte* record, size_t offset) {
    // Copied out because a record's fields need not be aligned for Value; reading through a cast
    // pointer would be undefined.
    Value value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// The name's exact bytes, or nothing when the reference is unusable. `fixedEnd` is within the record.
std::optional<std::string_view> readName(std::span<const std::byte> bytes, size_t fixedEnd, uint32_t returnedCommon) {
    const auto offset = field<int32_t>(bytes.data(), Layout::nameReferenceOffset);
    const auto length = field<uint32_t>(bytes.data(), Layout::nameReferenceOffset + 4);
    if (!(returnedCommon & Layout::commonName) || length == 0) return std::nullopt;
    // The offset counts from the reference itself, and the length includes the closing zero byte.
    // With the reference at byte 24, an offset of 100 and a length of 6, the name is the 5 bytes
    // from 124 on. 64-bit sums keep a huge offset or length from wrapping past the checks below.
    const int64_t start = static_cast<int64_t>(Layout::nameReferenceOffset) + offset;
    const int64_t end = start + length;
    if (start < static_cast<int64_t>(fixedEnd) || end > static_cast<int64_t>(bytes.size())) return std::nullopt;
    if (bytes[static_cast<size_t>(end - 1)] != std::byte{0}) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes.data() + start), length - 1);
}

uint64_t nonNegative(int64_t value) { return value < 0 ? 0 : static_cast<uint64_t>(value); }

EntryKind kindOf(uint32_t objectType) {
    switch (objectType) {
    case Layout::typeDirectory: return EntryKind::directory;
    case Layout::typeRegular: return EntryKind::file;
    case Layout::typeSymbolicLink: return EntryKind::symlink;
    default: return EntryKind::special;
    }
}

BulkAttributeParser::Missing markFailed(ListedEntry& entry, std::optional<std::string_view> name, ListingError error) {
    // An unreadable name shows as "?". The empty Missing keeps the caller from repairing an entry
    // that has no RawEntry.
    entry.value.emplace<ListedEntry::Failed>(std::string(name.value_or("?")), error);
    return {};
}

// The record's attributes, over every field of `raw`; `record` holds the whole fixed part of its kind.
void readAttributes(const std::byte* record, uint32_t objectType, RawEntry& raw) {
    const auto returnedCommon = field<uint32_t>(record, Layout::returnedCommonOffset);
    raw.kind = kindOf(objectType);
    raw.identity = FileIdentity{field<int32_t>(record, Layout::deviceOffset), field<uint64_t>(record, Layout::fileIDOffset)};
    raw.modified = FileTimestamp::narrowing(field<int64_t>(record, Layout::modifiedSecondsOffset),
                                            field<int64_t>(record, Layout::modifiedNanosecondsOffset));
    // `raw` may still hold an earlier entry's values, so optional fields are reset before they are
    // set conditionally.
    raw.added.reset();
    if (returnedCommon & Layout::commonAdded)
        raw.added = FileTimestamp::narrowing(field<int64_t>(record, Layout::addedSecondsOffset),
                                             field<int64_t>(record, Layout::addedNanosecondsOffset));
    const bool hasFlags = returnedCommon & Layout::commonFlags;
    const auto flags = field<uint32_t>(record, Layout::flagsOffset);
    // Without returned flags the residency stays unknown and isFirmlink false until the caller
    // fills them in; missingOf reports the gap.
    raw.residency = !hasFlags                      ? Residency::unknown
                    : (flags & Layout::flagDataless) ? Residency::cloudOnly
                                                    : Residency::local;
    raw.isFirmlink = hasFlags && (flags & Layout::flagFirmlink);
    raw.fullCloneID.reset();

    const bool isDirectory = raw.kind == EntryKind::directory;
    const size_t extendedFlagsOffset = isDirectory ? Layout::directoryExtendedFlagsOffset : Layout::fileExtendedFlagsOffset;
    // Left empty when the flags were not returned, which is different from false: the lister asks
    // for a clone ID only on true.
    raw.mayShareStorage.reset();
    if (field<uint32_t>(record, Layout::returnedForkOffset) & Layout::extendedFlags)
        raw.mayShareStorage = (field<uint64_t>(record, extendedFlagsOffset) & Layout::extendedFlagMayShareBlocks) != 0;
    if (isDirectory) {
        raw.logicalSize = 0;
        raw.dataLength = 0;
        raw.allocatedSize = 0;
        raw.linkCount = 1;
        raw.isMountPoint = (field<uint32_t>(record, Layout::returnedDirectoryOffset) & Layout::directoryMountStatus) &&
                           (field<uint32_t>(record, Layout::mountStatusOffset) & Layout::mountStatusMountPoint);
        return;
    }
    // Read whether or not the record returned them; a value that was not returned is reported by
    // missingOf and overwritten by the lister's repair.
    raw.logicalSize = nonNegative(field<int64_t>(record, Layout::totalSizeOffset));
    raw.dataLength = nonNegative(field<int64_t>(record, Layout::dataLengthOffset));
    raw.allocatedSize = nonNegative(field<int64_t>(record, Layout::allocatedSizeOffset));
    raw.linkCount = field<uint32_t>(record, Layout::linkCountOffset);
    raw.isMountPoint = false;
}

// Reports only what the item's kind can lack, so a folder never reports sizes or a link count. A
// file without just the link count gives linkCount alone, and repair then sets no other field.
BulkAttributeParser::Missing missingOf(const std::byte* record, bool isDirectory) {
    using Missing = BulkAttributeParser::Missing;
    uint8_t missing = 0;
    if (!(field<uint32_t>(record, Layout::returnedCommonOffset) & Layout::commonFlags)) missing |= Missing::flags;
    if (isDirectory) {
        if (!(field<uint32_t>(record, Layout::returnedDirectoryOffset) & Layout::directoryMountStatus))
            missing |= Missing::mountStatus;
        return Missing{missing};
    }
    const auto returnedFile = field<uint32_t>(record, Layout::returnedFileOffset);
    if (!(returnedFile & Layout::fileLinkCount)) missing |= Missing::linkCount;
    if (!(returnedFile & Layout::fileTotalSize)) missing |= Missing::totalSize;
    if (!(returnedFile & Layout::fileAllocatedSize)) missing |= Missing::allocatedSize;
    if (!(returnedFile & Layout::fileDataLength)) missing |= Missing::dataLength;
    return Missing{missing};
}

} // namespace

BulkAttributeParser::Missing BulkAttributeParser::parse(std::span<const std::byte> bytes, ListedEntry& entry) {
    const std::byte* record = bytes.data();
    // Too short to tell its type is too short for either fixed part.
    const uint32_t objectType =
        bytes.size() >= Layout::objectTypeOffset + 4 ? field<uint32_t>(record, Layout::objectTypeOffset) : 0;
    const bool isDirectory = objectType == Layout::typeDirectory;
    const size_t fixedEnd = isDirectory ? Layout::directoryFixedSize : Layout::fileFixedSize;
    // Past the fixed part's end no name is readable either.
    if (bytes.size() < fixedEnd) return markFailed(entry, std::nullopt, ListingError::other(EINVAL));

    const auto returnedCommon = field<uint32_t>(record, Layout::returnedCommonOffset);
    // Read before the error is looked at, so that a failed entry can carry the name too.
    const std::optional<std::string_view> name = readName(bytes, fixedEnd, returnedCommon);
    if (const auto error = field<uint32_t>(record, Layout::errorOffset); error != 0)
        return markFailed(entry, name, ListingError::fromErrno(static_cast<int>(error)));
    // All required bits must be there: if the mask were 7, a record returning 5 would be refused,
    // as 5 & 7 is not 7.
    if ((returnedCommon & Layout::commonRequired) != Layout::commonRequired || !name)
        return markFailed(entry, name, ListingError::other(EINVAL));

    // An entry that already holds a RawEntry is reused along with its name's storage; one that
    // failed before gets a new RawEntry.
    RawEntry* raw = entry.raw();
    if (!raw) raw = &entry.value.emplace<RawEntry>();
    // The size handed to the operation may be the new capacity (libstdc++ 12), so it is not used.
    raw->name.resize_and_overwrite(name->size(), [&](char* bytes, size_t) {
        copyShort(bytes, name->data(), name->size());
        return name->size();
    });
    readAttributes(record, objectType, *raw);
    return missingOf(record, isDirectory);
}

BulkAttributeParser::Parsed BulkAttributeParser::parse(std::span<const std::byte> record) {
    Parsed parsed;
    parsed.missing = parse(record, parsed.entry);
    return parsed;
}

BulkAttributeParser::Parsed BulkAttributeParser::malformedBatch() {
    return Parsed{ListedEntry::failed("?", ListingError::other(EBADMSG)), Missing{}};
}

std::vector<BulkAttributeParser::Parsed> BulkAttributeParser::parse(std::span<const std::byte> buffer, int32_t count) {
    std::vector<Parsed> result;
    size_t position = 0;
    for (int32_t index = 0; index < count; ++index) {
        const std::optional<size_t> length = recordLength(buffer, position);
        // The next record's position follows from this one's length, so nothing after an
        // unreadable length can be found. With 5 announced and the third length bad, the result
        // has two entries and one for the malformed rest.
        if (!length) {
            result.push_back(malformedBatch());
            break;
        }
        result.push_back(parse(buffer.subspan(position, *length)));
        position += *length;
    }
    return result;
}

} // namespace Tarnwick
