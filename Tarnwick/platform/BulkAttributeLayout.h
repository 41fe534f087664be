#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarnwick {

// Which attributes a bulk directory read is asked for, one bit set per attribute group.
struct AttributeRequest {
    uint16_t bitmapCount = 5;
    uint32_t common = 0;
    uint32_t volume = 0;
    uint32_t directory = 0;
    uint32_t file = 0;
    uint32_t fork = 0; // read as extended common attributes

    bool operator==(const AttributeRequest&) const = default;
};

// The attribute bits, options and record layout of bulk directory reads. The reader (emulated on
// Linux) and the record parser share them, so the two cannot drift apart.
struct BulkAttributeLayout {
    // Common attributes.
    static constexpr uint32_t commonName = 0x1;
    static constexpr uint32_t commonDevice = 0x2;
    static constexpr uint32_t commonObjectType = 0x8;
    static constexpr uint32_t commonModified = 0x400;
    static constexpr uint32_t commonFlags = 0x40000;
    static constexpr uint32_t commonFileID = 0x2000000;
    static constexpr uint32_t commonAdded = 0x10000000;
    static constexpr uint32_t commonError = 0x20000000;
    static constexpr uint32_t commonReturnedAttributes = 0x80000000;
    // Without these a record describes nothing usable.
    static constexpr uint32_t commonRequired = commonName | commonDevice | commonObjectType | commonModified | commonFileID;

    // Directory attributes.
    static constexpr uint32_t directoryMountStatus = 0x4;
    static constexpr uint32_t mountStatusMountPoint = 0x1;

    // File attributes.
    static constexpr uint32_t fileLinkCount = 0x1;
    static constexpr uint32_t fileTotalSize = 0x2;
    static constexpr uint32_t fileAllocatedSize = 0x4;
    static constexpr uint32_t fileDataLength = 0x200;

    // Extended common attributes.
    static constexpr uint32_t extendedFlags = 0x200;
    static constexpr uint64_t extendedFlagMayShareBlocks = 0x1;
    static constexpr uint32_t extendedCloneID = 0x100;
    static constexpr uint32_t extendedCloneReferenceCount = 0x1000;

    // File flags.
    static constexpr uint32_t flagFirmlink = 0x800000;
    static constexpr uint32_t flagDataless = 0x40000000;

    // Options: do not follow links, pack invalid attributes, read the fork group as extended common.
    static constexpr uint64_t listingOptions = 0x29;

    // Object types.
    static constexpr uint32_t typeRegular = 1;
    static constexpr uint32_t typeDirectory = 2;
    static constexpr uint32_t typeBlockDevice = 3;
    static constexpr uint32_t typeCharacterDevice = 4;
    static constexpr uint32_t typeSymbolicLink = 5;
    static constexpr uint32_t typeSocket = 6;
    static constexpr uint32_t typeFifo = 7;
    static constexpr uint32_t typeOther = 8;

    // The request of every listing.
    static constexpr AttributeRequest listingRequest{
        .bitmapCount = 5,
        .common = commonName | commonDevice | commonObjectType | commonModified | commonFlags | commonFileID |
                  commonAdded | commonError | commonReturnedAttributes,
        .volume = 0,
        .directory = directoryMountStatus,
        .file = fileLinkCount | fileTotalSize | fileAllocatedSize | fileDataLength,
        .fork = extendedFlags,
    };

    // Record layout: little-endian, packed, offsets from the record's start.
    static constexpr size_t lengthOffset = 0;
    static constexpr size_t returnedCommonOffset = 4;
    static constexpr size_t returnedVolumeOffset = 8;
    static constexpr size_t returnedDirectoryOffset = 12;
    static constexpr size_t returnedFileOffset = 16;
    static constexpr size_t returnedForkOffset = 20;
    static constexpr size_t errorOffset = 24;
    static constexpr size_t nameReferenceOffset = 28; // i32 offset relative to here, then u32 length with NUL
    static constexpr size_t deviceOffset = 36;
    static constexpr size_t objectTypeOffset = 40;
    static constexpr size_t modifiedSecondsOffset = 44;
    static constexpr size_t modifiedNanosecondsOffset = 52;
    static constexpr size_t flagsOffset = 60;
    static constexpr size_t fileIDOffset = 64;
    static constexpr size_t addedSecondsOffset = 72;
    static constexpr size_t addedNanosecondsOffset = 80;
    // Directory tail.
    static constexpr size_t mountStatusOffset = 88;
    static constexpr size_t directoryExtendedFlagsOffset = 92;
    static constexpr size_t directoryFixedSize = 100;
    // Tail of every other object.
    static constexpr size_t linkCountOffset = 88;
    static constexpr size_t totalSizeOffset = 92;
    static constexpr size_t allocatedSizeOffset = 100;
    static constexpr size_t dataLengthOffset = 108;
    static constexpr size_t fileExtendedFlagsOffset = 116;
    static constexpr size_t fileFixedSize = 124;
};

} // namespace Tarnwick
