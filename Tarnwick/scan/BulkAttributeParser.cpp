#include "Tarnwick/scan/BulkAttributeParser.h"

#include <cerrno>
#include <cstring>

#include "Tarnwick/platform/BulkAttributeLayout.h"

namespace Tarnwick {

namespace {

using Layout = BulkAttributeLayout;

// Reads consecutive fields; a read past the record's end yields 0 and still advances.
class FieldReader {
public:
    explicit FieldReader(std::span<const std::byte> record) : record_(record) {}

    template <class Value>
    Value next() {
        Value value{};
        if (position_ + sizeof value <= record_.size()) std::memcpy(&value, record_.data() + position_, sizeof value);
        position_ += sizeof value;
        return value;
    }

    size_t position() const { return position_; }

private:
    std::span<const std::byte> record_;
    size_t position_ = 0;
};

struct Record {
    uint32_t returnedCommon = 0;
    uint32_t returnedDirectory = 0;
    uint32_t returnedFile = 0;
    uint32_t returnedFork = 0;
    uint32_t error = 0;
    int32_t nameOffset = 0;
    uint32_t nameLength = 0;
    int32_t device = 0;
    uint32_t objectType = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    uint32_t flags = 0;
    uint64_t fileID = 0;
    int64_t addedSeconds = 0;
    int64_t addedNanoseconds = 0;
    uint32_t mountStatus = 0;
    uint32_t linkCount = 0;
    int64_t totalSize = 0;
    int64_t allocatedSize = 0;
    int64_t dataLength = 0;
    uint64_t extendedFlags = 0;
    size_t fixedEnd = 0;

    bool isDirectory() const { return objectType == Layout::typeDirectory; }
};

Record readFields(std::span<const std::byte> bytes) {
    FieldReader reader(bytes);
    Record record;
    reader.next<uint32_t>(); // length
    record.returnedCommon = reader.next<uint32_t>();
    reader.next<uint32_t>(); // volume attributes
    record.returnedDirectory = reader.next<uint32_t>();
    record.returnedFile = reader.next<uint32_t>();
    record.returnedFork = reader.next<uint32_t>();
    record.error = reader.next<uint32_t>();
    record.nameOffset = reader.next<int32_t>();
    record.nameLength = reader.next<uint32_t>();
    record.device = reader.next<int32_t>();
    record.objectType = reader.next<uint32_t>();
    record.modifiedSeconds = reader.next<int64_t>();
    record.modifiedNanoseconds = reader.next<int64_t>();
    record.flags = reader.next<uint32_t>();
    record.fileID = reader.next<uint64_t>();
    record.addedSeconds = reader.next<int64_t>();
    record.addedNanoseconds = reader.next<int64_t>();
    if (record.isDirectory()) {
        record.mountStatus = reader.next<uint32_t>();
        record.extendedFlags = reader.next<uint64_t>();
    } else {
        record.linkCount = reader.next<uint32_t>();
        record.totalSize = reader.next<int64_t>();
        record.allocatedSize = reader.next<int64_t>();
        record.dataLength = reader.next<int64_t>();
        record.extendedFlags = reader.next<uint64_t>();
    }
    record.fixedEnd = reader.position();
    return record;
}

// The name's exact bytes, or nothing when the reference is unusable.
std::optional<std::string> readName(std::span<const std::byte> bytes, const Record& record) {
    if (!(record.returnedCommon & Layout::commonName) || record.nameLength == 0) return std::nullopt;
    const int64_t start = static_cast<int64_t>(Layout::nameReferenceOffset) + record.nameOffset;
    const int64_t end = start + record.nameLength;
    if (start < static_cast<int64_t>(record.fixedEnd) || end > static_cast<int64_t>(bytes.size())) return std::nullopt;
    if (bytes[static_cast<size_t>(end - 1)] != std::byte{0}) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes.data() + start), record.nameLength - 1);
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

RawEntry makeEntry(std::string name, const Record& record) {
    RawEntry raw;
    raw.name = std::move(name);
    raw.kind = kindOf(record.objectType);
    if (raw.kind != EntryKind::directory) {
        raw.logicalSize = nonNegative(record.totalSize);
        raw.dataLength = nonNegative(record.dataLength);
        raw.allocatedSize = nonNegative(record.allocatedSize);
        raw.linkCount = record.linkCount;
    }
    raw.identity = FileIdentity{record.device, record.fileID};
    raw.modified = FileTimestamp::narrowing(record.modifiedSeconds, record.modifiedNanoseconds);
    if (record.returnedCommon & Layout::commonAdded)
        raw.added = FileTimestamp::narrowing(record.addedSeconds, record.addedNanoseconds);
    const bool hasFlags = record.returnedCommon & Layout::commonFlags;
    raw.residency = !hasFlags                             ? Residency::unknown
                    : (record.flags & Layout::flagDataless) ? Residency::cloudOnly
                                                           : Residency::local;
    raw.isFirmlink = hasFlags && (record.flags & Layout::flagFirmlink);
    if (record.returnedFork & Layout::extendedFlags)
        raw.mayShareStorage = (record.extendedFlags & Layout::extendedFlagMayShareBlocks) != 0;
    raw.isMountPoint = raw.kind == EntryKind::directory && (record.returnedDirectory & Layout::directoryMountStatus) &&
                       (record.mountStatus & Layout::mountStatusMountPoint);
    return raw;
}

BulkAttributeParser::Missing missingOf(const Record& record) {
    using Missing = BulkAttributeParser::Missing;
    uint8_t missing = 0;
    if (!(record.returnedCommon & Layout::commonFlags)) missing |= Missing::flags;
    if (record.isDirectory()) {
        if (!(record.returnedDirectory & Layout::directoryMountStatus)) missing |= Missing::mountStatus;
        return Missing{missing};
    }
    if (!(record.returnedFile & Layout::fileLinkCount)) missing |= Missing::linkCount;
    if (!(record.returnedFile & Layout::fileTotalSize)) missing |= Missing::totalSize;
    if (!(record.returnedFile & Layout::fileAllocatedSize)) missing |= Missing::allocatedSize;
    if (!(record.returnedFile & Layout::fileDataLength)) missing |= Missing::dataLength;
    return Missing{missing};
}

} // namespace

BulkAttributeParser::Parsed BulkAttributeParser::parse(std::span<const std::byte> bytes) {
    const Record record = readFields(bytes);
    std::optional<std::string> name = readName(bytes, record);
    const auto failed = [&](ListingError error) {
        return Parsed{ListedEntry::failed(name ? std::move(*name) : std::string("?"), error), Missing{}};
    };
    if (bytes.size() < record.fixedEnd) return failed(ListingError::other(EINVAL));
    if (record.error != 0) return failed(ListingError::fromErrno(static_cast<int>(record.error)));
    if ((record.returnedCommon & Layout::commonRequired) != Layout::commonRequired || !name)
        return failed(ListingError::other(EINVAL));
    return Parsed{ListedEntry::entry(makeEntry(std::move(*name), record)), missingOf(record)};
}

BulkAttributeParser::Parsed BulkAttributeParser::malformedBatch() {
    return Parsed{ListedEntry::failed("?", ListingError::other(EBADMSG)), Missing{}};
}

std::vector<BulkAttributeParser::Parsed> BulkAttributeParser::parse(std::span<const std::byte> buffer, int32_t count) {
    std::vector<Parsed> result;
    forEachRecord(buffer, count, [&](Parsed&& parsed) { result.push_back(std::move(parsed)); });
    return result;
}

} // namespace Tarnwick
