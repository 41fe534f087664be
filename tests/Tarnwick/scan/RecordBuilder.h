/*
 * Builds the binary records of a bulk directory read, so that code reading them can be given sound
 * and damaged input. A test takes a default, file or directory builder, changes its public fields
 * and calls bytes(), which writes each field at the offset the layout gives. packed() then joins
 * such records into one buffer of fixed size. Numbers are copied in the machine's own byte order.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/platform/BulkAttributeLayout.h"

// Crafts bulk-read records byte by byte, including broken ones.
struct RecordBuilder {
    using Layout = Tarnwick::BulkAttributeLayout;

    std::string name = "item";
    uint32_t objectType = Layout::typeRegular;
    // These masks state which attributes were returned, by default all that the listing request
    // asks for. bytes() writes the values whatever the masks say, so the two can be made to
    // disagree.
    uint32_t returnedCommon = Layout::listingRequest.common;
    uint32_t returnedDirectory = Layout::listingRequest.directory;
    uint32_t returnedFile = Layout::listingRequest.file;
    uint32_t returnedFork = Layout::listingRequest.fork;
    uint32_t error = 0;
    int32_t device = 7;
    uint64_t fileID = 42;
    int64_t modifiedSeconds = 1'700'000'000;
    int64_t modifiedNanoseconds = 5;
    uint32_t flags = 0;
    int64_t addedSeconds = 1'600'000'000;
    int64_t addedNanoseconds = 9;
    uint32_t mountStatus = 0;
    uint32_t linkCount = 1;
    int64_t totalSize = 100;
    int64_t allocatedSize = 4096;
    int64_t dataLength = 90;
    uint64_t extendedFlags = 0;
    // Overrides of the name reference and the record length, for broken records.
    std::optional<int32_t> nameOffset;
    std::optional<uint32_t> nameLength;
    std::optional<uint32_t> length;
    // Without the terminator its byte is neither stored nor counted: "item" then has a length of 4
    // instead of 5.
    bool terminateName = true;

    // Any type other than a directory gets the file layout.
    size_t fixedSize() const {
        return objectType == Layout::typeDirectory ? Layout::directoryFixedSize : Layout::fileFixedSize;
    }

    std::vector<std::byte> bytes() const {
        const size_t fixed = fixedSize();
        const size_t natural = fixed + name.size() + (terminateName ? 1 : 0);
        // A stated length above the natural one is backed by real zero bytes. The zero fill also
        // supplies the name's terminator.
        std::vector<std::byte> record(std::max<size_t>(natural, length.value_or(0)));
        put<uint32_t>(record, Layout::lengthOffset, length.value_or(static_cast<uint32_t>(record.size())));
        put(record, Layout::returnedCommonOffset, returnedCommon);
        put(record, Layout::returnedDirectoryOffset, returnedDirectory);
        put(record, Layout::returnedFileOffset, returnedFile);
        put(record, Layout::returnedForkOffset, returnedFork);
        put(record, Layout::errorOffset, error);
        // The offset counts from the name reference itself, not from the start of the record,
        // hence the subtraction; by default it leads to the first byte after the fixed part.
        put<int32_t>(record, Layout::nameReferenceOffset,
                     nameOffset.value_or(static_cast<int32_t>(fixed - Layout::nameReferenceOffset)));
        put<uint32_t>(record, Layout::nameReferenceOffset + 4,
                      nameLength.value_or(static_cast<uint32_t>(name.size() + (terminateName ? 1 : 0))));
        put(record, Layout::deviceOffset, device);
        put(record, Layout::objectTypeOffset, objectType);
        put(record, Layout::modifiedSecondsOffset, modifiedSeconds);
        put(record, Layout::modifiedNanosecondsOffset, modifiedNanoseconds);
        put(record, Layout::flagsOffset, flags);
        put(record, Layout::fileIDOffset, fileID);
        put(record, Layout::addedSecondsOffset, addedSeconds);
        put(record, Layout::addedNanosecondsOffset, addedNanoseconds);
        // The two shapes carry different fields after the common ones, and each has its own offset
        // for the extended flags.
        if (objectType == Layout::typeDirectory) {
            put(record, Layout::mountStatusOffset, mountStatus);
            put(record, Layout::directoryExtendedFlagsOffset, extendedFlags);
        } else {
            put(record, Layout::linkCountOffset, linkCount);
            put(record, Layout::totalSizeOffset, totalSize);
            put(record, Layout::allocatedSizeOffset, allocatedSize);
            put(record, Layout::dataLengthOffset, dataLength);
            put(record, Layout::fileExtendedFlagsOffset, extendedFlags);
        }
        // The name goes to its natural place even when the overrides point elsewhere. It fits
        // because the record is at least of natural size here.
        std::memcpy(record.data() + fixed, name.data(), name.size());
        // Cut to the stated length when it is shorter than the natural one.
        if (length && *length < record.size()) record.resize(*length);
        return record;
    }

    static RecordBuilder file(std::string name) {
        RecordBuilder builder;
        builder.name = std::move(name);
        return builder;
    }
    static RecordBuilder directory(std::string name) {
        RecordBuilder builder;
        builder.name = std::move(name);
        builder.objectType = Layout::typeDirectory;
        return builder;
    }

private:
    // The type of the value decides how many bytes are written, so a field's declared type must
    // match the layout. A value that would pass the end is left out whole.
    template <class Value>
    static void put(std::vector<std::byte>& record, size_t offset, Value value) {
        if (offset + sizeof value <= record.size()) std::memcpy(record.data() + offset, &value, sizeof value);
    }
};

// Records packed one after another into a buffer of `size` bytes, cut at its end.
inline std::vector<std::byte> packed(const std::vector<std::vector<std::byte>>& records, size_t size) {
    std::vector<std::byte> buffer(size);
    size_t position = 0;
    for (const auto& record : records) {
        // `position` never exceeds `size`, so the subtraction cannot wrap; once the buffer is
        // full, later records add 0 bytes.
        const size_t fits = std::min(record.size(), size - position); // a record may pass the end
        std::memcpy(buffer.data() + position, record.data(), fits);
        position += fits;
    }
    return buffer;
}
