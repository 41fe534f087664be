/*
 * Turns a scan result into the bytes of a saved scan and rebuilds a result from such bytes.
 * Writing goes through prepare, which checks the roots and makes the header and JSON, and then
 * writePrepared, which hands the columns to a callback; encode and encodeInPieces differ only in
 * where those bytes go. Reading goes through examineMetadataOf for the header and JSON, and
 * examineOf carries on from there with the columns, the tree and the names; the public readers
 * wrap these two. The file does not label its columns, so readColumns must size them in the very
 * order writePrepared sends them. Cheap checks come before the large allocations they guard.
 */
#include "Tarnwick/store/ScanFileFormat.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "Tarnwick/model/ScanTreeColumn.h"
#include "Tarnwick/store/SpanByteSource.h"
#include "Tarnwick/support/WorkTeam.h"
#include "Tarnwick/support/JsonReading.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

static_assert(std::endian::native == std::endian::little,
              "saved scans are little-endian and are written and read by plain copies");
// The 82 bytes per node and the offset 78 * n used below are plain constants, so they do not
// follow when an element type changes size. A change here would need a new layout and not just a
// rebuild.
static_assert(sizeof(NodeFlags) == 2);

namespace {

using Refusal = ScanFileFormat::Refusal;
using Metadata = ScanFileFormat::Metadata;
using Clock = std::chrono::system_clock;

// 2001-01-01 00:00:00 UTC in seconds since 1970: the written dates count from there.
constexpr int64_t referenceEpochSeconds = 978'307'200;
// A duration is stored as whole seconds plus attoseconds. One second is 10^18 attoseconds, which
// still fits in int64_t (about 9.22 * 10^18), so the remainder below one second never overflows.
constexpr int64_t nanosecondsPerSecond = 1'000'000'000;
constexpr int64_t attosecondsPerNanosecond = 1'000'000'000;
constexpr int64_t attosecondsPerSecond = 1'000'000'000'000'000'000;
// The system clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
constexpr double maxClockSeconds = 9.2e9;

// ---- Writing ----

using PieceWriter = ScanFileFormat::PieceWriter;

// Hands a column over as its raw memory, so the element type's size and byte order are the file's.
// The piece points into the column and is not a copy.
template <typename T>
bool putColumn(const PieceWriter& write, std::span<const T> column) {
    // An empty column counts as written, without a call to the writer; putChildCounts relies on
    // this when its buffer was emptied just before the end.
    if (column.empty()) return true;
    return write(std::string_view(reinterpret_cast<const char*>(column.data()), column.size_bytes()));
}

// Child counts are kept as the differences of the first-child column, which has one extra entry;
// they go out through a small buffer.
bool putChildCounts(const PieceWriter& write, std::span<const int32_t> firstChild) {
    // 16,384 counts of four bytes make pieces of 64 KiB, so the extra memory stays the same
    // however large the tree is.
    constexpr size_t bufferEntries = 16'384;
    std::vector<uint32_t> buffer;
    buffer.reserve(std::min(bufferEntries, firstChild.size()));
    // Written as node + 1 < size so that an empty column does not wrap around. A root with two
    // leaves has the first children 1, 3, 3, 3 and gives the counts 2, 0, 0: one fewer than the
    // entries.
    for (size_t node = 0; node + 1 < firstChild.size(); ++node) {
        buffer.push_back(static_cast<uint32_t>(firstChild[node + 1] - firstChild[node]));
        if (buffer.size() == bufferEntries) {
            if (!putColumn(write, std::span<const uint32_t>(buffer))) return false;
            // The next counts overwrite the same memory, so a writer has to use or copy a piece
            // before it returns.
            buffer.clear();
        }
    }
    return putColumn(write, std::span<const uint32_t>(buffer));
}

// Gives the reason the roots cannot be saved, or nothing when they can. The roots are refused
// where issue paths are repaired, because a changed root would point to a different place on disk.
// Roots that are neither a volume nor a folder get only the check of the tree's own root path.
std::optional<ScanFileFormat::EncodeError> rootProblem(const ScanResult& result) {
    const auto invalid = [](std::string_view what) {
        return ScanFileFormat::EncodeError{std::string(what) + " is not valid UTF-8; repaired it would name another folder"};
    };
    const std::string& rootPath = result.tree->rootPath();
    // The same condition examineMetadataOf puts on "rootPath", so a path accepted here is not
    // refused for it when the file is read.
    if (!rootPath.starts_with('/') || rootPath.find('\0') != std::string::npos)
        return ScanFileFormat::EncodeError{"the tree's root path is not an absolute path"};
    if (!text::isValidUtf8(rootPath)) return invalid("the tree's root path");
    if (const auto* volume = std::get_if<ScanRoot::Volume>(&result.root.value)) {
        if (!text::isValidUtf8(volume->path)) return invalid("the volume's path");
        if (!text::isValidUtf8(volume->uuid)) return invalid("the volume's identifier");
    }
    if (const auto* folder = std::get_if<ScanRoot::Folder>(&result.root.value)) {
        if (!text::isValidUtf8(folder->path)) return invalid("the folder's path");
    }
    return std::nullopt;
}

// The first issues whose JSON fits in the room for them, in order, and how many did not fit.
std::pair<nlohmann::json, uint64_t> issuesJson(const std::vector<ScanIssue>& issues) {
    nlohmann::json array = nlohmann::json::array();
    uint64_t bytes = 0;
    size_t kept = 0;
    for (; kept < issues.size(); ++kept) {
        const ScanIssue& issue = issues[kept];
        // The repair has to come before dump(), which by default throws on a string that is not
        // valid UTF-8.
        nlohmann::json element = text::isValidUtf8(issue.path)
                                     ? issue.toJson()
                                     : ScanIssue{text::repairedUtf8(issue.path), issue.reason}.toJson();
        // The extra byte is for the comma between elements.
        bytes += element.dump().size() + 1;
        // The loop stops at the first issue that does not fit, even if a later one is shorter. As
        // kept is not advanced for it, that issue counts as omitted: if the fourth of five
        // overflows, three are written and two are omitted.
        if (bytes > ScanFileFormat::issueBytes) break;
        array.push_back(std::move(element));
    }
    return {std::move(array), issues.size() - kept};
}

// Whole seconds (rounded down) and the rest in attoseconds, always from 0 up to one second.
std::pair<int64_t, int64_t> splitDuration(ScanDuration duration) {
    int64_t seconds = duration.count() / nanosecondsPerSecond;
    int64_t rest = duration.count() % nanosecondsPerSecond;
    // Division truncates towards zero, so a negative duration needs a second borrowed. For -1 ns
    // the quotient is 0 and the rest -1, which become -1 second and 999,999,999 ns; durationOf
    // adds them back to -1.
    if (rest < 0) {
        --seconds;
        rest += nanosecondsPerSecond;
    }
    return {seconds, rest * attosecondsPerNanosecond};
}

// Builds the JSON object that metadataFrom reads back; the keys and number types of the two have
// to stay in step. The counts and the total are taken from the tree itself, as the reader compares
// them with the file's length and with the root's size. It reads node 0 and so needs a tree that
// has a root.
nlohmann::json metadataJson(const ScanResult& result) {
    const ScanTree& tree = *result.tree;
    const auto [seconds, attoseconds] = splitDuration(result.duration);
    nlohmann::json meta = nlohmann::json::object();
    meta["root"] = result.root.toJson();
    meta["rootPath"] = tree.rootPath();
    meta["scannedAt"] = ScanFileFormat::referenceSeconds(result.scannedAt);
    meta["completed"] = result.completed;
    meta["durationSeconds"] = seconds;
    meta["durationAttoseconds"] = attoseconds;
    // The key is left out when there is no value, which optionalMember reads as not given.
    if (result.volumeUsedBytes) meta["volumeUsedBytes"] = *result.volumeUsedBytes;
    auto [issues, omitted] = issuesJson(result.issues);
    meta["issues"] = std::move(issues);
    if (omitted > 0) meta["issuesOmitted"] = omitted;
    meta["nodeCount"] = static_cast<int64_t>(tree.nodeCount());
    meta["nameByteCount"] = static_cast<int64_t>(tree.names().bytes.size());
    meta["devices"] = tree.devices().devices;
    meta["total"] = tree.size(0).toJson();
    if (!tree.fullCloneIDs().empty()) {
        std::vector<uint32_t> nodes;
        nodes.reserve(tree.fullCloneIDs().size());
        for (const auto& [node, cloneID] : tree.fullCloneIDs()) nodes.push_back(static_cast<uint32_t>(node));
        // Sorted so that the lists do not depend on the order in which the map is walked. The
        // identifiers are then looked up in this order, so that entry i of "cloneIDs" belongs to
        // entry i of "cloneNodes".
        std::sort(nodes.begin(), nodes.end());
        std::vector<uint64_t> ids;
        ids.reserve(nodes.size());
        for (uint32_t node : nodes) ids.push_back(tree.fullCloneIDs().at(static_cast<int32_t>(node)));
        meta["cloneNodes"] = std::move(nodes);
        meta["cloneIDs"] = std::move(ids);
    }
    return meta;
}

// ---- Reading the metadata ----

template <typename T>
const T& orRefuse(const std::expected<T, JsonError>& value, bool& failed) {
    // The flag is only ever set, never cleared, so a caller can read several members in a row and
    // test once at the end.
    if (!value) failed = true;
    // The result refers either to the argument, often a temporary, or to this shared default.
    // Callers therefore copy it within the same expression and do not keep the reference.
    static const T fallback{};
    return value ? *value : fallback;
}

// The depth of the deepest array or object, counted without parsing: a document nested millions
// deep would otherwise be built node by node before it is refused.
bool nestingWithin(std::string_view text, int limit) {
    // Brackets within strings do not nest, so the scan follows where strings begin and end and
    // nothing else of the JSON grammar.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string. Without this,
            // a bracket later in the same string would be counted as nesting.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 32, the 32nd open bracket passes and the 33rd is refused.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the depth below zero. That does no harm, because
            // the parse then fails at that bracket, before anything after it is built.
            --depth;
        }
    }
    return true;
}

// An optional member: absent or null is not given.
const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// Fails on the first element that is not a suitable integer and leaves the earlier ones in `into`;
// the callers drop the whole metadata in that case.
template <typename Int>
bool readIntegers(const nlohmann::json& array, std::vector<Int>& into) {
    if (!array.is_array()) return false;
    into.reserve(array.size());
    for (const nlohmann::json& element : array) {
        const auto value = json::readInteger<Int>(element);
        if (!value) return false;
        into.push_back(*value);
    }
    return true;
}

// Turns the parsed JSON into Metadata, or nothing if a required member is absent or a value has
// the wrong type. It looks at members one at a time: whether the counts match the file, the
// devices differ and the date is usable is left to examineMetadataOf, and the clone lists to
// examineOf. Unknown keys are not looked at.
std::optional<Metadata> metadataFrom(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    Metadata meta;
    const auto rootMember = json::member(object, "root");
    if (!rootMember) return std::nullopt;
    auto root = ScanRoot::fromJson(**rootMember);
    if (!root) return std::nullopt;
    meta.root = std::move(*root);
    bool failed = false;
    meta.rootPath = orRefuse(json::readString(object, "rootPath"), failed);
    const double scannedAt = orRefuse(json::readDouble(object, "scannedAt"), failed);
    meta.completed = orRefuse(json::readBool(object, "completed"), failed);
    meta.durationSeconds = orRefuse(json::readInteger<int64_t>(object, "durationSeconds"), failed);
    meta.durationAttoseconds = orRefuse(json::readInteger<int64_t>(object, "durationAttoseconds"), failed);
    meta.nodeCount = orRefuse(json::readInteger<int64_t>(object, "nodeCount"), failed);
    meta.nameByteCount = orRefuse(json::readInteger<int64_t>(object, "nameByteCount"), failed);
    if (failed) return std::nullopt;
    // Absent and null are both accepted, but a value that is given and cannot be read refuses the
    // metadata.
    if (const nlohmann::json* used = optionalMember(object, "volumeUsedBytes")) {
        const auto value = json::readInteger<uint64_t>(*used);
        if (!value) return std::nullopt;
        meta.volumeUsedBytes = *value;
    }
    const auto issues = json::member(object, "issues");
    if (!issues || !(*issues)->is_array()) return std::nullopt;
    meta.issues.reserve((*issues)->size());
    for (const nlohmann::json& element : **issues) {
        auto issue = ScanIssue::fromJson(element);
        if (!issue) return std::nullopt;
        meta.issues.push_back(std::move(*issue));
    }
    // Written by this program alone, and only a count for display: a value of another type is
    // taken as not given, as an unknown key would be.
    if (const nlohmann::json* omitted = optionalMember(object, "issuesOmitted"))
        meta.issuesOmitted = json::readInteger<uint64_t>(*omitted).value_or(0);
    const auto devices = json::member(object, "devices");
    if (!devices || !readIntegers(**devices, meta.devices)) return std::nullopt;
    const auto total = json::member(object, "total");
    if (!total) return std::nullopt;
    const auto totalPair = SizePair::fromJson(**total);
    if (!totalPair) return std::nullopt;
    meta.total = *totalPair;
    // Without the member the list stays empty, which is how a tree with no full clones is written.
    if (const nlohmann::json* nodes = optionalMember(object, "cloneNodes"); nodes && !readIntegers(*nodes, meta.cloneNodes))
        return std::nullopt;
    if (const nlohmann::json* ids = optionalMember(object, "cloneIDs"); ids && !readIntegers(*ids, meta.cloneIDs))
        return std::nullopt;
    // Kept as read here; the range is checked with the other dates (timeProblem).
    if (!std::isfinite(scannedAt) || std::fabs(scannedAt + double(referenceEpochSeconds)) > maxClockSeconds) {
        // The smallest time point stands for a date that cannot be held; examineMetadataOf turns
        // it into Refusal::time. The range test comes first because llround has no defined result
        // for NaN or for values past its range.
        meta.scannedAt = Clock::time_point::min();
    } else {
        // Rounding to the nearest microsecond undoes the small error of the decimal fraction: 0.5
        // becomes 500,000 microseconds after the start of 2001.
        const auto micro = std::chrono::microseconds(std::llround(scannedAt * 1e6));
        meta.scannedAt = Clock::time_point(std::chrono::seconds(referenceEpochSeconds)) +
                         std::chrono::duration_cast<Clock::duration>(micro);
    }
    return meta;
}

// The duration in nanoseconds, or nothing when the clock's 64 bits cannot hold it.
std::optional<ScanDuration> durationOf(int64_t seconds, int64_t attoseconds) {
    // A negative duration carries its sign in the seconds alone, as splitDuration writes it, so a
    // negative remainder is refused.
    if (attoseconds < 0 || attoseconds >= attosecondsPerSecond) return std::nullopt;
    // Any int64_t may stand in the file as seconds, and times 10^9 it can pass 64 bits, so the sum
    // is made in 128 bits and only then compared. Attoseconds below a whole nanosecond are
    // dropped.
    const __int128 nanoseconds = __int128(seconds) * nanosecondsPerSecond + attoseconds / attosecondsPerNanosecond;
    if (nanoseconds > std::numeric_limits<int64_t>::max() || nanoseconds < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return ScanDuration(static_cast<int64_t>(nanoseconds));
}

// Checks that header, JSON, columns and names fill the file exactly, with nothing left over. This
// ties the counts in the JSON to the real size before anything is allocated from them, and
// guarantees at least one node, which the later code needs for the root.
bool lengthsAddUp(const Metadata& meta, uint64_t size, uint64_t jsonLength) {
    if (meta.nodeCount < 1 || static_cast<uint64_t>(meta.nodeCount) > size) return false;
    if (meta.nodeCount > ScanTree::maxNodes) return false;
    // A negative count turns into a huge unsigned number here and is refused too.
    if (static_cast<uint64_t>(meta.nameByteCount) > size) return false;
    // The lone 4 is the extra end entry of the name offsets. With 200 bytes of JSON, 3 nodes and
    // 12 name bytes the file must have 10 + 200 + 246 + 4 + 12 = 472 bytes. The sum is 128 bits
    // wide so that large counts cannot wrap round to a matching size.
    const unsigned __int128 expected = static_cast<unsigned __int128>(ScanFileFormat::headerBytes) + jsonLength +
                                       static_cast<unsigned __int128>(ScanFileFormat::bytesPerNode) * uint64_t(meta.nodeCount) +
                                       4 + static_cast<uint64_t>(meta.nameByteCount);
    return expected == size;
}

// Refuses too many device numbers before building the set, then any number that occurs twice;
// insert reports false for one already seen. An empty list passes.
bool devicesHold(const std::vector<int32_t>& devices) {
    if (devices.size() > ScanFileFormat::maxDevices) return false;
    std::unordered_set<int32_t> seen;
    seen.reserve(devices.size());
    for (int32_t device : devices)
        if (!seen.insert(device).second) return false;
    return true;
}

// Copied with memcpy because a pointer into the header need not be aligned for the type. The bytes
// are taken in native order, which the assertion at the top makes little-endian.
uint16_t readU16(const std::byte* at) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The length this reads starts at byte 6 of the header, which is not a multiple of four, so a
// plain cast could be a misaligned access.
uint32_t readU32(const std::byte* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Reads the header and the JSON and makes the checks that need no column. Each step rests on the
// one before: the size is checked before the header is read, the length before the text is
// allocated, the nesting before the parse, and the counts before examineOf sizes columns by them.
std::expected<ScanFileFormat::Header, Refusal> examineMetadataOf(const ByteSource& source) {
    const uint64_t size = source.size();
    if (size < ScanFileFormat::headerBytes) return std::unexpected(Refusal::header);
    std::byte header[ScanFileFormat::headerBytes];
    if (!source.readAt(0, header)) return std::unexpected(Refusal::unreadable);
    if (std::memcmp(header, ScanFileFormat::magic.data(), 4) != 0) return std::unexpected(Refusal::header);
    if (readU16(header + 4) != ScanFileFormat::version) return std::unexpected(Refusal::header);
    const uint64_t jsonLength = readU32(header + 6);
    // The subtraction cannot wrap, since files shorter than the header were refused above.
    if (jsonLength > ScanFileFormat::maxMetadataBytes || jsonLength > size - ScanFileFormat::headerBytes)
        return std::unexpected(Refusal::header);

    std::string text;
    nlohmann::json object;
    try {
        text.resize(jsonLength);
        if (!source.readAt(ScanFileFormat::headerBytes, std::as_writable_bytes(std::span(text))))
            return std::unexpected(Refusal::unreadable);
        if (!nestingWithin(text, ScanFileFormat::maxJsonDepth)) return std::unexpected(Refusal::metadata);
        // With exceptions off, malformed text gives a discarded value, tested below. The catch is
        // therefore left with failed allocations only, which count as unreadable and not as bad
        // metadata.
        object = nlohmann::json::parse(text, nullptr, false);
    } catch (const std::bad_alloc&) {
        return std::unexpected(Refusal::unreadable);
    }
    if (object.is_discarded()) return std::unexpected(Refusal::metadata);
    std::optional<Metadata> meta = metadataFrom(object);
    if (!meta) return std::unexpected(Refusal::metadata);

    if (!lengthsAddUp(*meta, size, jsonLength)) return std::unexpected(Refusal::length);
    if (!devicesHold(meta->devices)) return std::unexpected(Refusal::devices);
    if (!meta->rootPath.starts_with('/') || meta->rootPath.find('\0') != std::string::npos)
        return std::unexpected(Refusal::rootPath);
    if (meta->scannedAt == Clock::time_point::min() || !durationOf(meta->durationSeconds, meta->durationAttoseconds))
        return std::unexpected(Refusal::time);
    return ScanFileFormat::Header{std::move(*meta), ScanFileFormat::headerBytes + jsonLength};
}

// ---- Reading the columns ----

// Sizes every column first and reads them all afterwards, in pieces side by side once the columns
// are large: the copies from the page cache, and the faults that back each new page, then run on
// several cores instead of one.
class ColumnReader {
public:
    // `offset` is where the first column starts. Each call of size() moves it past the column just
    // sized, so the order of the calls is the layout of the file. The source is held by reference
    // and must outlive the reader.
    ColumnReader(const ByteSource& source, uint64_t offset) : source_(source), offset_(offset) {}

    // `count` entries into `into`, which gets room for `room` entries; the bytes arrive in readAll.
    // A column vector is not cleared when it grows, so each byte is written once, by the read.
    template <typename Vector>
    void size(Vector& into, size_t count, size_t room = 0) {
        into.reserve(std::max(count, room));
        into.resize(count);
        const std::span<std::byte> bytes = std::as_writable_bytes(std::span(into));
        // Only the span is kept, so a vector must not grow or be reallocated between this call and
        // readAll.
        pending_.push_back({offset_, bytes});
        offset_ += bytes.size();
        total_ += bytes.size();
    }

    bool readAll() const {
        std::vector<Piece> pieces;
        for (const Piece& column : pending_) {
            // A column of 10 MiB becomes pieces of 4, 4 and 2 MiB; an empty column gives none.
            for (size_t at = 0; at < column.into.size(); at += pieceBytes) {
                const size_t length = std::min(pieceBytes, column.into.size() - at);
                pieces.push_back({column.offset + at, column.into.subspan(at, length)});
            }
        }
        // Atomic because several threads may set it at once. A failed piece does not stop the
        // others; the result is looked at after all have run. The source's readAt has to allow
        // calls from several threads at a time.
        std::atomic<bool> failed = false;
        const auto readPiece = [&](size_t index) {
            const Piece& piece = pieces[index];
            // Backed in one call rather than a page fault per page as the piece is written.
            MappedRegion::populate(piece.into.data(), piece.into.size());
            if (!source_.readAt(piece.offset, piece.into)) failed = true;
        };
        if (total_ < parallelFrom) {
            for (size_t index = 0; index < pieces.size(); ++index) readPiece(index);
        } else {
            // hardware_concurrency may return 0 when the number is unknown; raising it to 1 first
            // keeps the subtraction from wrapping. The team is given 0 on a single core and 3 on
            // four or more.
            WorkTeam team(std::min<size_t>(std::max(std::thread::hardware_concurrency(), 1u), maxThreads) - 1);
            team.run(pieces.size(), readPiece);
        }
        return !failed;
    }

private:
    // Serves both for a whole column, in pending_, and for a part of one, in readAll.
    struct Piece {
        uint64_t offset;
        std::span<std::byte> into;
    };
    // A whole number of large pages, so that a large column's pieces begin on one.
    static constexpr size_t pieceBytes = size_t(4) << 20;
    static constexpr uint64_t parallelFrom = uint64_t(16) << 20;
    static constexpr size_t maxThreads = 4;

    const ByteSource& source_;
    uint64_t offset_;
    uint64_t total_ = 0;
    std::vector<Piece> pending_;
};

// Entries whose values any well-formed file fixes, read one by one before a column is allocated:
// a sparse or zeroed file that claims millions of nodes is refused without gigabytes of reads.
std::optional<Refusal> fixedEntriesProblem(const ByteSource& source, uint64_t offset, uint64_t n, uint64_t nameBytes) {
    int32_t rootParent = 0;
    int32_t rootFirstChild = 0;
    int32_t lastFirstChild = 0;
    uint32_t lastChildCount = 0;
    uint32_t firstNameOffset = 1;
    uint32_t endNameOffset = 0;
    const auto read = [&](uint64_t at, auto& value) {
        return source.readAt(at, std::as_writable_bytes(std::span(&value, 1)));
    };
    // The first columns have four bytes per entry: parents start at 0, first children at 4n and
    // child counts at 8n. The name offsets start at 78n and have n + 1 entries, so their last one
    // is 4n bytes further on. Each is counted from `offset`.
    if (!read(offset, rootParent) || !read(offset + 4 * n, rootFirstChild) ||
        !read(offset + 4 * n + 4 * (n - 1), lastFirstChild) || !read(offset + 8 * n + 4 * (n - 1), lastChildCount) ||
        !read(offset + 78 * n, firstNameOffset) || !read(offset + 78 * n + 4 * n, endNameOffset))
        return Refusal::unreadable;
    // The root has no parent and its children start at node 1, even when it has none. The last
    // node's child range must end at n: a lone root has 1 + 0 = 1. The sum is made in 64 bits so
    // that damaged values cannot wrap.
    const bool hold = rootParent == -1 && rootFirstChild == 1 && int64_t(lastFirstChild) + lastChildCount == int64_t(n) &&
                      firstNameOffset == 0 && endNameOffset == nameBytes;
    if (!hold) return Refusal::structure;
    return std::nullopt;
}

// Children are consecutive, handed out breadth-first, after their parent, and point back to it.
// The tree checks this again with everything else; here it lets a damaged file go before the
// other columns (six sevenths of it) are allocated.
bool childLinksHold(const ScanTree::Storage& s, size_t n) {
    if (s.parents[0] != -1) return false;
    // The first node not yet handed to a parent. For a root with two leaves it starts at 1, goes
    // to 3 after the root and stays there, ending equal to n.
    uint64_t next = 1;
    for (size_t node = 0; node < n; ++node) {
        const int64_t first = s.firstChild[node];
        const uint64_t count = s.childCount[node];
        // A leaf must also carry the current position as its first child. If `next` were not past
        // `node`, that node would have been reached without a parent. The bound on next + count
        // keeps the loop below within the parents column.
        if (first < 0 || uint64_t(first) != next || uint64_t(first) <= node || next + count > n) return false;
        for (uint64_t child = next; child < next + count; ++child)
            if (s.parents[child] != int64_t(node)) return false;
        next += count;
    }
    return next == n;
}

// Fills the storage in three stages, each refusing what it can before the next allocates more: a
// few single entries, then the three link columns, then everything else. On a refusal the storage
// may be partly filled and is to be dropped.
std::optional<Refusal> readColumns(const ByteSource& source, uint64_t offset, size_t n, size_t nameBytes,
                                   ScanTree::Storage& s) {
    if (auto problem = fixedEntriesProblem(source, offset, n, nameBytes)) return problem;
    ColumnReader links(source, offset);
    links.size(s.parents, n);
    // The first-child column gets room for the tree's extra end entry, so it is never copied.
    links.size(s.firstChild, n, n + 1);
    links.size(s.childCount, n);
    if (!links.readAll()) return Refusal::unreadable;
    if (!childLinksHold(s, n)) return Refusal::structure;

    // The three link columns of four bytes each take the first 12 bytes per node, so the rest
    // starts there.
    ColumnReader reader(source, offset + 12 * uint64_t(n));
    reader.size(s.logical, n);
    reader.size(s.allocated, n);
    reader.size(s.dataLengths, n);
    reader.size(s.storedFlags, n);
    reader.size(s.modifiedSeconds, n);
    reader.size(s.modifiedNanos, n);
    reader.size(s.addedSeconds, n);
    reader.size(s.addedNanos, n);
    reader.size(s.itemCounts, n);
    reader.size(s.categories, n);
    reader.size(s.ownCategory, n);
    reader.size(s.inodes, n);
    reader.size(s.deviceIndex, n);
    // One entry more than there are nodes: name i runs from offsets[i] to offsets[i + 1], and the
    // last entry is the end of the name bytes.
    reader.size(s.names.offsets, n + 1);
    reader.size(s.names.bytes, nameBytes);
    if (!reader.readAll()) return Refusal::unreadable;
    return std::nullopt;
}

// Every name below the root is one a directory listing can give: not empty, not "." or "..", and
// without "/" or NUL. Anything else would make a full path name another file than the one shown.
bool namesHold(const NameTable& names) {
    const size_t n = names.offsets.size() - 1;
    if (n < 2) return true;
    // The root's own name is skipped, as it may hold slashes. All other names lie back to back, so
    // one search over the whole run finds a bad byte in any of them.
    const uint8_t* first = names.bytes.data() + names.offsets[1];
    const size_t length = names.bytes.size() - names.offsets[1];
    if (length > 0 && (std::memchr(first, '/', length) || std::memchr(first, '\0', length))) return false;
    for (size_t node = 1; node < n; ++node) {
        const uint32_t size = names.offsets[node + 1] - names.offsets[node];
        if (size == 0) return false;
        // Only a name of one or two bytes can be "." or "..". The length is tested before the
        // second byte is read; ".a" passes.
        if (size <= 2) {
            const uint8_t* name = names.bytes.data() + names.offsets[node];
            if (name[0] == '.' && (size == 1 || name[1] == '.')) return false;
        }
    }
    return true;
}

// Maps the tree's own errors to the reasons given here; those without a case of their own count as
// a broken structure.
Refusal refusalOf(ScanTree::StorageError error) {
    switch (error) {
    case ScanTree::StorageError::cloneNode: return Refusal::clones;
    case ScanTree::StorageError::tooManyDevices: return Refusal::devices;
    default: return Refusal::structure;
    }
}

// Reads a whole file: metadata first, then the columns, then a tree built from them, which is
// compared with the total and searched for bad names. The result is filled only after every check
// has passed, so a refused file gives no partial result.
std::expected<ScanResult, Refusal> examineOf(const ByteSource& source) {
    auto header = examineMetadataOf(source);
    if (!header) return std::unexpected(header.error());
    Metadata& meta = header->metadata;
    const auto n = static_cast<size_t>(meta.nodeCount);
    // These lists are checked here and not with the other metadata, so reading only the metadata
    // does not refuse a file for them. Two absent lists are both empty and pass.
    if (meta.cloneNodes.size() != meta.cloneIDs.size()) return std::unexpected(Refusal::clones);
    if (std::any_of(meta.cloneNodes.begin(), meta.cloneNodes.end(), [n](uint32_t node) { return node >= n; }))
        return std::unexpected(Refusal::clones);
    // Memory that cannot be had, or a length beyond what a vector can hold, ends as
    // Refusal::unreadable like a failed read and does not reach the caller as an exception.
    try {
        ScanTree::Storage storage;
        if (auto refused = readColumns(source, header->columnsOffset, n, static_cast<size_t>(meta.nameByteCount), storage))
            return std::unexpected(*refused);
        storage.devices = DeviceTable(meta.devices);
        storage.fullCloneIDs.reserve(meta.cloneNodes.size());
        for (size_t i = 0; i < meta.cloneNodes.size(); ++i)
            storage.fullCloneIDs.emplace(static_cast<int32_t>(meta.cloneNodes[i]), meta.cloneIDs[i]); // the first stays
        auto tree = ScanTree::fromStorage(meta.rootPath, std::move(storage));
        if (!tree) return std::unexpected(refusalOf(tree.error()));
        if (tree->size(0) != meta.total) return std::unexpected(Refusal::total);
        if (!namesHold(tree->names())) return std::unexpected(Refusal::names);
        ScanResult result;
        result.root = std::move(meta.root);
        result.tree = std::make_shared<const ScanTree>(std::move(*tree));
        // Only the issues that were written come back; the count of omitted ones stays in the
        // metadata and has no place in the result.
        result.issues = std::move(meta.issues);
        result.completed = meta.completed;
        result.scannedAt = meta.scannedAt;
        // Has a value here, because examineMetadataOf refuses a duration that does not fit.
        result.duration = *durationOf(meta.durationSeconds, meta.durationAttoseconds);
        result.volumeUsedBytes = meta.volumeUsedBytes;
        return result;
    } catch (const std::bad_alloc&) {
        return std::unexpected(Refusal::unreadable);
    } catch (const std::length_error&) {
        return std::unexpected(Refusal::unreadable);
    }
}

} // namespace

std::string_view ScanFileFormat::refusalName(Refusal refusal) {
    switch (refusal) {
    case Refusal::unreadable: return "unreadable";
    case Refusal::header: return "header";
    case Refusal::metadata: return "metadata";
    case Refusal::length: return "length";
    case Refusal::devices: return "devices";
    case Refusal::clones: return "clones";
    case Refusal::structure: return "structure";
    case Refusal::total: return "total";
    case Refusal::names: return "names";
    case Refusal::rootPath: return "root-path";
    case Refusal::time: return "time";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so that a
    // compiler can warn when a new refusal lacks a name.
    return "unreadable";
}

double ScanFileFormat::referenceSeconds(Clock::time_point date) {
    // Floor, not truncation, so that a moment before 1970 is also rounded down to its microsecond.
    // Half a second into 2001 gives 0.5, from which metadataFrom gets the same moment back.
    const auto micro = std::chrono::floor<std::chrono::microseconds>(date.time_since_epoch()).count();
    return double(micro - referenceEpochSeconds * 1'000'000) / 1e6;
}

// Makes everything that comes before the columns and works out the file's full size. All reasons
// to refuse a scan are tested here, before a writer has been handed a single byte.
std::expected<ScanFileFormat::Prepared, ScanFileFormat::EncodeError> ScanFileFormat::prepare(const ScanResult& result) {
    if (!result.tree) return std::unexpected(EncodeError{"the result has no tree"});
    const ScanTree& tree = *result.tree;
    if (auto problem = rootProblem(result)) return std::unexpected(std::move(*problem));
    if (tree.devices().count() > maxDevices)
        return std::unexpected(EncodeError{"the tree spans more than " + std::to_string(maxDevices) + " devices"});
    std::string json;
    try {
        // Nothing left to replace: the roots were checked and the issue paths repaired above.
        json = metadataJson(result).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& error) {
        return std::unexpected(EncodeError{std::string("the metadata cannot be written: ") + error.what()});
    }
    // This also makes the narrowing to 32 bits below lossless.
    if (json.size() > maxMetadataBytes) return std::unexpected(EncodeError{"the metadata is too long to be saved"});
    Prepared prepared;
    prepared.head.reserve(headerBytes + json.size());
    prepared.head.append(magic);
    prepared.head.append(reinterpret_cast<const char*>(&version), sizeof version);
    const auto length = static_cast<uint32_t>(json.size());
    prepared.head.append(reinterpret_cast<const char*>(&length), sizeof length);
    prepared.head.append(json);
    // A plain pointer, not a share in the tree: the result must stay alive until writePrepared is
    // done.
    prepared.tree = &tree;
    // The same sum as in lengthsAddUp. encode allocates exactly this much, so it has to agree with
    // what writePrepared sends.
    prepared.size = prepared.head.size() + bytesPerNode * uint64_t(tree.nodeCount()) + 4 + tree.names().bytes.size();
    return prepared;
}

// The order of these calls is the file's layout and has to match readColumns. The && chain stops
// at the first piece refused. The first-child column goes out without its extra end entry, which
// the reader can do without because it gets the child counts as a column.
bool ScanFileFormat::writePrepared(const Prepared& prepared, const PieceWriter& write) {
    const ScanTree::ColumnViews columns = prepared.tree->columns();
    const size_t n = static_cast<size_t>(prepared.tree->nodeCount());
    return write(prepared.head) && putColumn(write, columns.parents) && putColumn(write, columns.firstChild.first(n)) &&
           putChildCounts(write, columns.firstChild) && putColumn(write, columns.logical) &&
           putColumn(write, columns.allocated) && putColumn(write, columns.dataLengths) &&
           putColumn(write, columns.storedFlags) && putColumn(write, columns.modifiedSeconds) &&
           putColumn(write, columns.modifiedNanos) && putColumn(write, columns.addedSeconds) &&
           putColumn(write, columns.addedNanos) && putColumn(write, columns.itemCounts) &&
           putColumn(write, columns.categories) && putColumn(write, columns.ownCategory) &&
           putColumn(write, columns.inodes) && putColumn(write, columns.deviceIndex) &&
           putColumn(write, columns.nameOffsets) && putColumn(write, columns.nameBytes);
}

std::expected<std::string, ScanFileFormat::EncodeError> ScanFileFormat::encode(const ScanResult& result) {
    auto prepared = prepare(result);
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    std::string bytes;
    // Avoids filling the string with zeros first. The pieces are copied without a bounds check, so
    // the size from prepare has to cover everything writePrepared sends.
    bytes.resize_and_overwrite(prepared->size, [&](char* out, size_t) {
        char* at = out;
        writePrepared(*prepared, [&at](std::string_view piece) {
            std::memcpy(at, piece.data(), piece.size());
            at += piece.size();
            return true;
        });
        return static_cast<size_t>(at - out);
    });
    return bytes;
}

// An error means that the scan could not be prepared and nothing was sent; false means that
// `write` stopped it, perhaps after some pieces had gone out.
std::expected<bool, ScanFileFormat::EncodeError> ScanFileFormat::encodeInPieces(const ScanResult& result,
                                                                               const PieceWriter& write) {
    auto prepared = prepare(result);
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    return writePrepared(*prepared, write);
}

std::expected<ScanFileFormat::Header, Refusal> ScanFileFormat::examineMetadata(const ByteSource& source) {
    return examineMetadataOf(source);
}

std::expected<ScanResult, Refusal> ScanFileFormat::examine(const ByteSource& source) { return examineOf(source); }

// For callers that need only success or failure; the reason is dropped.
std::optional<ScanFileFormat::Header> ScanFileFormat::readMetadata(const ByteSource& source) {
    auto header = examineMetadataOf(source);
    if (!header) return std::nullopt;
    return std::move(*header);
}

std::optional<ScanFileFormat::Header> ScanFileFormat::readMetadata(std::span<const std::byte> bytes) {
    // The temporary source lives until the call returns, and the header keeps its own strings and
    // lists, so it does not depend on `bytes` afterwards.
    return readMetadata(SpanByteSource(bytes));
}

std::optional<ScanResult> ScanFileFormat::decode(const ByteSource& source) {
    auto result = examineOf(source);
    if (!result) return std::nullopt;
    return std::move(*result);
}

std::optional<ScanResult> ScanFileFormat::decode(std::span<const std::byte> bytes) {
    return decode(SpanByteSource(bytes));
}

} // namespace Tarnwick
