#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/model/values/SizePair.h"
#include "Tarnwick/scan/ScanIssue.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/store/ByteSource.h"

namespace Tarnwick {

// The saved-scan file: a 10-byte header ("DSCN", version 1 as 16 bits, the JSON's length L as 32
// bits), L bytes of JSON metadata, then the tree's columns back to back, every integer
// little-endian. Stateless; it never touches the file system itself.
//
// Nothing read is trusted: every count, length, link and name is checked before a tree is made,
// and a file that fails a check yields nothing. Why it was refused stays inside (tests and the
// measuring tool ask through the `examine` functions).
class ScanFileFormat {
public:
    struct Metadata {
        ScanRoot root;
        std::string rootPath;
        std::chrono::system_clock::time_point scannedAt;
        bool completed = false;
        int64_t durationSeconds = 0;
        int64_t durationAttoseconds = 0;
        std::optional<uint64_t> volumeUsedBytes;
        std::vector<ScanIssue> issues;
        // Issues past the metadata's room for them, counted but not written ("issuesOmitted", a key
        // readers that do not know it ignore).
        uint64_t issuesOmitted = 0;
        int64_t nodeCount = 0;
        int64_t nameByteCount = 0;
        std::vector<int32_t> devices;
        SizePair total;
        std::vector<uint32_t> cloneNodes;
        std::vector<uint64_t> cloneIDs;

        bool operator==(const Metadata&) const = default;
    };

    // What listing needs: the metadata and where the first column starts (10 + L).
    struct Header {
        Metadata metadata;
        uint64_t columnsOffset = 0;
    };

    // Why a file was refused, named as the measuring tool prints it (refusalName).
    enum class Refusal : uint8_t {
        unreadable, // the bytes could not be read (an I/O error, a file that shrank, no memory for it)
        header,     // too short, wrong magic or version, L past the end or past the cap
        metadata,   // the JSON does not parse or does not fit the metadata (types, ranges, keys, depth)
        length,     // the counts disagree with the data's length
        devices,    // too many device numbers, or one listed twice
        clones,     // clone nodes and identifiers of different lengths, or a clone node past the tree
        structure,  // the columns do not form a breadth-first tree
        total,      // the root's bytes differ from "total"
        names,      // a name below the root that no directory listing gives
        rootPath,   // "rootPath" not absolute, or holding NUL
        time,       // a duration or date the program's clocks cannot hold
    };
    static std::string_view refusalName(Refusal refusal);

    struct EncodeError {
        std::string description;
    };

    static constexpr std::string_view magic = "DSCN";
    static constexpr uint16_t version = 1;
    static constexpr uint64_t headerBytes = 10;
    // Bytes per node in the per-node columns and the name offsets.
    static constexpr uint64_t bytesPerNode = 82;
    // The JSON of a real scan is small: up to 65,534 device numbers (under 1 MiB) and the issues,
    // which the writer keeps within issueBytes. Readers refuse a longer block before allocating for
    // it, so that listing saved scans never parses a document of hundreds of megabytes.
    static constexpr uint64_t maxMetadataBytes = 4ull * 1024 * 1024;
    // The room for the issues' JSON: the first issues that fit are written, the rest only counted.
    static constexpr uint64_t issueBytes = 2ull * 1024 * 1024;
    // One below the device table's own limit: readers refuse more.
    static constexpr size_t maxDevices = 65'534;
    static constexpr int maxJsonDepth = 32;

    // The file's bytes, allocated once at their final size. Fails when the metadata cannot be
    // written: a root path that is not valid UTF-8, too many devices, metadata past the cap.
    // Issue paths that are not valid UTF-8 are written repaired (they are only shown).
    static std::expected<std::string, EncodeError> encode(const ScanResult& result);

    // The same bytes as encode, handed to `write` in order a piece at a time (each column as one
    // piece straight from the tree), so that a large scan is written without a copy of it in
    // memory. Nothing is handed over when the metadata cannot be written. The value is false when
    // `write` refused a piece; nothing more is handed over after that.
    using PieceWriter = std::function<bool(std::string_view piece)>;
    static std::expected<bool, EncodeError> encodeInPieces(const ScanResult& result, const PieceWriter& write);

    // The header and the metadata only; no column is read.
    static std::optional<Header> readMetadata(const ByteSource& source);
    static std::optional<Header> readMetadata(std::span<const std::byte> bytes);
    // The whole file, each column read straight into its array.
    static std::optional<ScanResult> decode(const ByteSource& source);
    static std::optional<ScanResult> decode(std::span<const std::byte> bytes);

    // The same, saying why a file was refused.
    static std::expected<Header, Refusal> examineMetadata(const ByteSource& source);
    static std::expected<ScanResult, Refusal> examine(const ByteSource& source);

    // The date as written: seconds since 2001-01-01 00:00:00 UTC, microseconds kept.
    static double referenceSeconds(std::chrono::system_clock::time_point date);

private:
    // The header and the metadata made, with the tree whose columns follow them.
    struct Prepared {
        std::string head;
        const ScanTree* tree = nullptr;
        uint64_t size = 0;
    };
    static std::expected<Prepared, EncodeError> prepare(const ScanResult& result);
    static bool writePrepared(const Prepared& prepared, const PieceWriter& write);
};

} // namespace Tarnwick
