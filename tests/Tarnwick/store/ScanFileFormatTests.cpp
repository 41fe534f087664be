/*
 * Checks that a scan encoded to bytes decodes to the same scan, and that damaged, truncated or
 * unreadable bytes are refused with the expected reason. A typical test encodes a sample scan,
 * takes the bytes apart, changes one value in the JSON or the columns, puts them together again
 * and examines the result. Small byte sources stand in for files that are huge, sparse, failing or
 * shortened, and some of them count or forbid reads. That lets the tests check how much was read
 * before a refusal as well as the refusal itself. The last test feeds thousands of randomly
 * damaged copies through the same path and walks the trees that decode.
 */
#include <atomic>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "SavedScanFixtures.h"

using namespace Tarnwick;
using namespace SavedScanFixtures;

namespace {

using Refusal = ScanFileFormat::Refusal;

// A file whose size is claimed but whose bytes past the header are never there: reading them fails
// the test. Stands for a sparse file of gigabytes.
class HugeSource final : public ByteSource {
public:
    HugeSource(std::string header, uint64_t size) : header_(std::move(header)), size_(size) {}
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, std::span<std::byte> into) const override {
        // The expectation only records a failure and lets the function go on, so the same check is
        // repeated below to return before the copy would run past the header string.
        EXPECT_LE(offset + into.size(), header_.size()) << "read past the header";
        if (offset + into.size() > header_.size()) return false;
        std::memcpy(into.data(), header_.data() + offset, into.size());
        return true;
    }

private:
    std::string header_;
    uint64_t size_;
};

// Gives the ten bytes in front of the JSON: four of magic, two of version, and the JSON length at
// offsets 6 to 9 in the byte order of the machine. No JSON follows, so the length may claim
// anything.
std::string headerWithLength(uint32_t length) {
    std::string bytes = "DSCN";
    // The explicit count of 2 keeps the zero byte. Built from the literal alone, the string would
    // end at that zero and the length field would land one byte early.
    bytes += std::string("\x01\x00", 2);
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    return bytes;
}

// Bytes in memory whose reads fail where they cover one byte: an I/O error in that spot.
class FailingAt final : public ByteSource {
public:
    FailingAt(const std::string& bytes, uint64_t failing) : bytes_(bytes), failing_(failing) {}
    uint64_t size() const override { return bytes_.size(); }
    bool readAt(uint64_t offset, std::span<std::byte> into) const override {
        // Comparing the distance from the offset avoids the sum offset + size, which could
        // overflow. For a read of 50 bytes at 100, a failing byte at 149 is 49 away and fails the
        // read, while one at 150 lies just outside it.
        if (failing_ >= offset && failing_ - offset < into.size()) return false;
        return SpanByteSource(bytes_).readAt(offset, into);
    }

private:
    // Held by reference to spare a copy of many MiB, so the string passed in must outlive the
    // source.
    const std::string& bytes_;
    uint64_t failing_;
};

// The bytes given up to their end, then zeros up to the size claimed: a sparse file. Counts the
// bytes read from it.
class ZeroTail final : public ByteSource {
public:
    ZeroTail(std::string head, uint64_t size) : head_(std::move(head)), size_(size) {}
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, std::span<std::byte> into) const override {
        // The first half must come first: once the offset is known not to exceed the size, the
        // subtraction in the second half cannot wrap around.
        if (offset > size_ || into.size() > size_ - offset) return false;
        // Zeros go in first and the head is laid over them, so a read across the border needs no
        // case of its own. With a head of 100 bytes, a read of 20 at offset 90 gives 10 real bytes
        // and 10 zeros.
        std::memset(into.data(), 0, into.size());
        if (offset < head_.size())
            std::memcpy(into.data(), head_.data() + offset, std::min<uint64_t>(into.size(), head_.size() - offset));
        // Counts the bytes of successful reads, zeros included, and counts a stretch again if it
        // is read again. The tests' limits on this number therefore also bound repeated reads.
        bytesRead_ += into.size();
        return true;
    }
    uint64_t bytesRead() const { return bytesRead_; }

private:
    std::string head_;
    uint64_t size_;
    // Mutable because readAt is const, and atomic because a decoder may read pieces from several
    // threads at once.
    mutable std::atomic<uint64_t> bytesRead_ = 0;
};

} // namespace

TEST(ScanFileFormat, ARoundTripKeepsEverything) {
    const ScanResult original = sampleResult();
    const std::string bytes = encoded(original);
    const auto decoded = examined(bytes);
    ASSERT_TRUE(decoded.has_value()) << ScanFileFormat::refusalName(decoded.error());
    EXPECT_EQ(decoded->root, original.root);
    EXPECT_EQ(decoded->issues, original.issues);
    EXPECT_EQ(decoded->completed, true);
    EXPECT_EQ(decoded->scannedAt, original.scannedAt);
    EXPECT_EQ(decoded->duration, original.duration);
    EXPECT_EQ(decoded->volumeUsedBytes, original.volumeUsedBytes);
    EXPECT_EQ(decoded->tree->storage(), original.tree->storage());
    // Checked against the literal bits as well: if the sample tree itself lost them, the
    // comparison of the two storages above would still pass.
    EXPECT_EQ(decoded->tree->storedFlags(2).rawValue & 0x6000, 0x6000);
    EXPECT_EQ(decoded->tree->fullCloneIDs(), original.tree->fullCloneIDs());
    EXPECT_EQ(decoded->tree->categoryTotals(), original.tree->categoryTotals());
    EXPECT_EQ(decoded->tree->cloudSplit(), original.tree->cloudSplit());
    // A decoded tree gets a later generation of its own. Taking over the saved tree's number would
    // make the two equal and fail here.
    EXPECT_GT(decoded->tree->generation(), original.tree->generation());
    // The fixed column widths add up to 82 bytes per node, so six nodes take 492. The further 4
    // bytes are the closing name offset, since that column has one entry more than there are
    // nodes. The JSON is measured by writing its parsed value again, which works as long as the
    // encoder writes it in the same compact form.
    EXPECT_EQ(bytes.size(), 10 + SavedParts::of(bytes).metadata.dump().size() + 82 * 6 + 4 +
                                original.tree->names().bytes.size());
}

TEST(ScanFileFormat, AbsentOptionsStayAbsent) {
    ScanResult result = sampleResult(sampleTree());
    result.volumeUsedBytes.reset();
    result.issues.clear();
    result.completed = false;
    // The tree is const, so its storage is copied, changed and made into a new tree.
    ScanTree::Storage storage = result.tree->storage();
    storage.fullCloneIDs.clear();
    result.tree = std::make_shared<const ScanTree>(*ScanTree::fromStorage("/r", std::move(storage)));
    const std::string bytes = encoded(result);
    const nlohmann::json meta = SavedParts::of(bytes).metadata;
    // The encoder leaves these keys out instead of writing null. The reader takes both forms, as
    // AcceptsWhatTheFormatAllows shows.
    EXPECT_FALSE(meta.contains("volumeUsedBytes"));
    EXPECT_FALSE(meta.contains("cloneNodes"));
    EXPECT_FALSE(meta.contains("cloneIDs"));
    // Goes through decode on a plain span, where most tests here go through examine and a byte
    // source.
    const auto decoded = ScanFileFormat::decode(std::as_bytes(std::span(bytes)));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_FALSE(decoded->volumeUsedBytes.has_value());
    EXPECT_TRUE(decoded->tree->fullCloneIDs().empty());
    EXPECT_TRUE(decoded->issues.empty());
    EXPECT_FALSE(decoded->completed);
}

TEST(ScanFileFormat, DatesAndDurationsKeepTheirParts) {
    ScanResult result = sampleResult();
    // Before 2001, and a negative duration: whole seconds round down, the rest stays positive.
    result.scannedAt = std::chrono::system_clock::time_point(std::chrono::microseconds(-86'400'000'001));
    result.duration = std::chrono::nanoseconds(-1'500'000'000);
    const std::string bytes = encoded(result);
    const nlohmann::json meta = SavedParts::of(bytes).metadata;
    // -1.5 s is stored as -2 whole seconds plus half a second, which is 5 * 10^17 attoseconds.
    // Cutting toward zero would give -1 and need a negative remainder, which the reader refuses as
    // a time.
    EXPECT_EQ(meta["durationSeconds"], -2);
    EXPECT_EQ(meta["durationAttoseconds"], 500'000'000'000'000'000);
    const auto decoded = examined(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->scannedAt, result.scannedAt);
    EXPECT_EQ(decoded->duration, result.duration);
    // Nanoseconds of the scan date are not kept: the date is written to the microsecond.
    result.scannedAt += std::chrono::nanoseconds(999);
    // The date must round down, also for times before the epoch. Here -86,400,000,000,001 ns has
    // to come back as -86,400,000,001 microseconds; cutting toward zero or rounding to the nearest
    // would both give -86,400,000,000.
    EXPECT_EQ(examined(encoded(result))->scannedAt, result.scannedAt - std::chrono::nanoseconds(999));
}

TEST(ScanFileFormat, IssuePathsAreWrittenRepairedButRootPathsMustBeText) {
    ScanResult result = sampleResult();
    result.issues = {ScanIssue{"/r/bad\xff", ListingError::vanished()}};
    const auto decoded = examined(encoded(result));
    ASSERT_TRUE(decoded.has_value());
    // The invalid byte 0xFF comes back as the three UTF-8 bytes of the replacement character
    // U+FFFD, so one bad issue path does not cost the whole scan.
    EXPECT_EQ(decoded->issues.at(0).path, "/r/bad\xEF\xBF\xBD");

    ScanResult badFolder = sampleResult();
    badFolder.root = ScanRoot::folder("/r\xff");
    EXPECT_FALSE(ScanFileFormat::encode(badFolder).has_value());
    ScanResult badVolume = sampleResult();
    // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it, so the text is cut off in the
    // middle of a character.
    badVolume.root = ScanRoot::volume("/r", "\xc3");
    EXPECT_FALSE(ScanFileFormat::encode(badVolume).has_value());
    ScanResult badTree = sampleResult(sampleTree("/r\xfe"));
    // sampleResult takes the root from the tree's path, which would make both invalid. With a
    // valid root set here, the refusal can only come from the path held by the tree.
    badTree.root = ScanRoot::folder("/r");
    const auto refused = ScanFileFormat::encode(badTree);
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().description.find("UTF-8"), std::string::npos);
}

TEST(ScanFileFormat, DeviceCountsAtTheLimit) {
    // Builds a sample scan with the given number of devices, numbered from 1 so that none repeats.
    // The nodes keep their old device indices, which stay in range because the table only grows.
    auto withDevices = [](size_t count) {
        ScanTree::Storage storage = sampleTree()->storage();
        std::vector<int32_t> devices(count);
        for (size_t i = 0; i < count; ++i) devices[i] = int32_t(i + 1);
        storage.devices = DeviceTable(devices);
        return sampleResult(std::make_shared<const ScanTree>(*ScanTree::fromStorage("/r", std::move(storage))));
    };
    const auto atLimit = ScanFileFormat::encode(withDevices(65'534));
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_TRUE(examined(*atLimit).has_value());
    // One device more than the limit is refused when writing, so the encoder does not produce a
    // file that the reader would turn down for its device count.
    EXPECT_FALSE(ScanFileFormat::encode(withDevices(65'535)).has_value());
    // Written by some other writer: the reader refuses it.
    SavedParts parts = SavedParts::of(*atLimit);
    // This makes 65,535 devices. 70,000 is not among the numbers 1 to 65,534 already there and
    // fits in 32 bits, so the count alone is at fault, not a duplicate or a bad number.
    parts.metadata["devices"].push_back(70'000);
    EXPECT_EQ(examined(parts.file()).error(), Refusal::devices);
}

TEST(ScanFileFormat, RefusesEveryDamageWithItsReason) {
    struct Case {
        const char* what;
        // Takes the parts and the whole file as well; a case works on one and ignores the other.
        // What it returns is the damaged file.
        std::function<std::string(SavedParts&, std::string file)> damage;
        Refusal expected;
    };
    using json = nlohmann::json;
    // Changes the JSON value and assembles the file anew. The length field is fitted to the new
    // JSON, so the header stays consistent and the reader gets as far as the changed value.
    const auto edit = [](std::function<void(json&)> change) {
        return [change](SavedParts& parts, std::string) {
            change(parts.metadata);
            return parts.file();
        };
    };
    // Overwrites column entries in place, so all lengths still add up and only the meaning is
    // wrong. For example, setting entry 4 of column 1 to 2 puts node 4 under node 2 while the
    // links of node 1 still claim it.
    const auto column = [](std::function<void(SavedParts&)> change) {
        return [change](SavedParts& parts, std::string) {
            change(parts);
            return parts.file();
        };
    };
    // Changes the bytes directly and fits nothing afterwards, which is what damage to the header,
    // the total length or the JSON text needs.
    const auto raw = [](std::function<void(std::string&)> change) {
        return [change](SavedParts&, std::string file) {
            change(file);
            return file;
        };
    };
    // Each case must reach the check it names without tripping an earlier one, so the values are
    // chosen narrowly. The sample has nodes 0 to 5, which makes clone node 6 the first invalid
    // one. A signed 64-bit count of nanoseconds ends near 9,223,372,036.85 s, so 9,223,372,037 s
    // is too much. On the negative side, -9,223,372,037 s would still fit together with the
    // sample's fraction of about 0.25 s, hence the case uses one second less.
    const Case cases[] = {
        // The header.
        {"9 bytes", raw([](auto& f) { f.resize(9); }), Refusal::header},
        {"no bytes", raw([](auto& f) { f.clear(); }), Refusal::header},
        {"wrong magic", raw([](auto& f) { f[0] = 'X'; }), Refusal::header},
        {"version 0", raw([](auto& f) { f[4] = 0; }), Refusal::header},
        {"version 2", raw([](auto& f) { f[4] = 2; }), Refusal::header},
        {"L past the end", raw([](auto& f) { f[9] = char(0x7f); }), Refusal::header},
        // Lengths.
        {"one byte longer", raw([](auto& f) { f.push_back('\0'); }), Refusal::length},
        {"one byte shorter", raw([](auto& f) { f.pop_back(); }), Refusal::length},
        {"nodeCount 0", edit([](json& m) { m["nodeCount"] = 0; }), Refusal::length},
        {"nodeCount negative", edit([](json& m) { m["nodeCount"] = -6; }), Refusal::length},
        {"nodeCount one more", edit([](json& m) { m["nodeCount"] = 7; }), Refusal::length},
        {"nodeCount past the data", edit([](json& m) { m["nodeCount"] = 1'000'000; }), Refusal::length},
        {"nodeCount past Int32", edit([](json& m) { m["nodeCount"] = 3'000'000'000; }), Refusal::length},
        {"nameByteCount negative", edit([](json& m) { m["nameByteCount"] = -1; }), Refusal::length},
        {"nameByteCount one less", edit([](json& m) { m["nameByteCount"] = m["nameByteCount"].get<int>() - 1; }),
         Refusal::length},
        // Metadata that does not fit.
        {"not JSON", raw([](auto& f) { f[10] = '!'; }), Refusal::metadata},
        {"not an object", edit([](json& m) { m = json::array({m}); }), Refusal::metadata},
        {"no nodeCount", edit([](json& m) { m.erase("nodeCount"); }), Refusal::metadata},
        {"no root", edit([](json& m) { m.erase("root"); }), Refusal::metadata},
        {"no issues", edit([](json& m) { m.erase("issues"); }), Refusal::metadata},
        {"no total", edit([](json& m) { m.erase("total"); }), Refusal::metadata},
        {"null devices", edit([](json& m) { m["devices"] = nullptr; }), Refusal::metadata},
        {"null completed", edit([](json& m) { m["completed"] = nullptr; }), Refusal::metadata},
        {"nodeCount as text", edit([](json& m) { m["nodeCount"] = "6"; }), Refusal::metadata},
        {"nodeCount a fraction", edit([](json& m) { m["nodeCount"] = 6.5; }), Refusal::metadata},
        {"durationSeconds 2^64", edit([](json& m) { m["durationSeconds"] = json::parse("18446744073709551616"); }),
         Refusal::metadata},
        {"durationSeconds 2^63", edit([](json& m) { m["durationSeconds"] = 9223372036854775808ull; }),
         Refusal::metadata},
        {"volumeUsedBytes negative", edit([](json& m) { m["volumeUsedBytes"] = -1; }), Refusal::metadata},
        {"volumeUsedBytes text", edit([](json& m) { m["volumeUsedBytes"] = "1"; }), Refusal::metadata},
        {"completed as a number", edit([](json& m) { m["completed"] = 1; }), Refusal::metadata},
        {"scannedAt as text", edit([](json& m) { m["scannedAt"] = "yesterday"; }), Refusal::metadata},
        {"device past Int32", edit([](json& m) { m["devices"][0] = 2147483648ll; }), Refusal::metadata},
        {"clone id negative", edit([](json& m) { m["cloneIDs"][0] = -1; }), Refusal::metadata},
        {"root with two cases", edit([](json& m) { m["root"]["startupDisk"] = json::object(); }), Refusal::metadata},
        {"root with an unknown key beside its case", edit([](json& m) { m["root"]["note"] = 1; }), Refusal::metadata},
        {"issue without reason", edit([](json& m) { m["issues"][0].erase("reason"); }), Refusal::metadata},
        {"total without allocated", edit([](json& m) { m["total"].erase("allocated"); }), Refusal::metadata},
        {"nested 100 deep", edit([](json& m) { m["extra"] = json::parse(std::string(100, '[') + std::string(100, ']')); }),
         Refusal::metadata},
        // Devices.
        {"a device twice", edit([](json& m) { m["devices"].push_back(m["devices"][0]); }), Refusal::devices},
        // Clones.
        {"clone nodes without ids", edit([](json& m) { m.erase("cloneIDs"); }), Refusal::clones},
        {"clone ids without nodes", edit([](json& m) { m["cloneNodes"] = nullptr; }), Refusal::clones},
        {"clone node equal to n", edit([](json& m) { m["cloneNodes"][0] = 6; }), Refusal::clones},
        // Structure.
        {"root with a parent", column([](auto& p) { p.template set<int32_t>(1, 0, 0); }), Refusal::structure},
        {"a child's parent wrong", column([](auto& p) { p.template set<int32_t>(1, 4, 2); }), Refusal::structure},
        {"first child not next", column([](auto& p) { p.template set<int32_t>(2, 1, 5); }), Refusal::structure},
        {"too many children", column([](auto& p) { p.template set<uint32_t>(3, 0, 9); }), Refusal::structure},
        {"a node nobody's child", column([](auto& p) { p.template set<uint32_t>(3, 1, 1); }), Refusal::structure},
        {"category 8", column([](auto& p) { p.template set<uint8_t>(13, 4, 8); }), Refusal::structure},
        {"own category 8", column([](auto& p) { p.template set<uint8_t>(14, 4, 8); }), Refusal::structure},
        {"device index past the devices", column([](auto& p) { p.template set<uint16_t>(16, 3, 1); }),
         Refusal::structure},
        {"name offsets decreasing", column([](auto& p) { p.template set<uint32_t>(17, 2, 0); }), Refusal::structure},
        {"first name offset not 0", column([](auto& p) { p.template set<uint32_t>(17, 0, 1); }), Refusal::structure},
        // Total.
        {"total logical one off", edit([](json& m) { m["total"]["logical"] = m["total"]["logical"].get<uint64_t>() + 1; }),
         Refusal::total},
        {"total allocated one off", edit([](json& m) { m["total"]["allocated"] = 0; }), Refusal::total},
        // Names no listing gives.
        {"an empty name",
         column([](auto& p) { p.template set<uint32_t>(17, 2, p.template get<uint32_t>(17, 1)); }), Refusal::names},
        {"a name \".\"", column([](auto& p) { p.columns[p.at(18, p.template get<uint32_t>(17, 1))] = '.'; }),
         Refusal::names},
        {"a name \"..\"",
         column([](auto& p) {
             // Column 17 gives the place where the name of node 3 begins in the name bytes of
             // column 18. The name has two bytes, so ".." replaces it without moving any offset.
             const uint32_t first = p.template get<uint32_t>(17, 3); // "d2"
             p.columns[p.at(18, first)] = '.';
             p.columns[p.at(18, first + 1)] = '.';
         }),
         Refusal::names},
        {"a name holding /", column([](auto& p) { p.columns[p.at(18, p.template get<uint32_t>(17, 3) + 1)] = '/'; }),
         Refusal::names},
        {"a name holding NUL",
         column([](auto& p) { p.columns[p.at(18, p.template get<uint32_t>(17, 5))] = '\0'; }), Refusal::names},
        // Root paths that would name another folder.
        {"relative rootPath", edit([](json& m) { m["rootPath"] = "r"; }), Refusal::rootPath},
        {"empty rootPath", edit([](json& m) { m["rootPath"] = ""; }), Refusal::rootPath},
        {"rootPath holding NUL", edit([](json& m) { m["rootPath"] = std::string("/r\0x", 4); }), Refusal::rootPath},
        // Times the clocks cannot hold.
        {"attoseconds negative", edit([](json& m) { m["durationAttoseconds"] = -1; }), Refusal::time},
        {"attoseconds a whole second", edit([](json& m) { m["durationAttoseconds"] = 1'000'000'000'000'000'000; }),
         Refusal::time},
        {"seconds past nanoseconds", edit([](json& m) { m["durationSeconds"] = 9'223'372'037ll; }), Refusal::time},
        {"seconds far below", edit([](json& m) { m["durationSeconds"] = -9'223'372'038ll; }), Refusal::time},
        {"scannedAt past the clock", edit([](json& m) { m["scannedAt"] = 1e10; }), Refusal::time},
        {"scannedAt before the clock", edit([](json& m) { m["scannedAt"] = -1.1e10; }), Refusal::time},
        // No double holds it: the JSON reader refuses the number itself.
        {"scannedAt 1e400", raw([](auto& f) {
             // A JSON value cannot hold 1e400, so the number is put into the text after dumping,
             // and the file is assembled by hand.
             SavedParts parts = SavedParts::of(f);
             std::string json = parts.metadata.dump();
             // The 12 characters skipped are the quoted key and its colon, which leaves the
             // position at the first digit or sign of the number.
             const size_t at = json.find("\"scannedAt\":") + 12;
             // The number is taken to end at the next comma. That holds because the library writes
             // keys in sorted order and others, such as total, come after this one.
             json.replace(at, json.find(',', at) - at, "1e400");
             // Magic and version are kept as they were; the length has to be written anew because
             // the replaced number changed the size of the JSON.
             std::string bytes = f.substr(0, 6);
             const auto length = uint32_t(json.size());
             bytes.append(reinterpret_cast<const char*>(&length), 4);
             f = bytes + json + parts.columns;
         }),
         Refusal::metadata},
    };
    const std::string good = encoded();
    for (const Case& c : cases) {
        // Taken apart afresh for each case, so that no damage carries over into the next.
        SavedParts parts = SavedParts::of(good);
        const std::string damaged = c.damage(parts, good);
        const auto result = examined(damaged);
        ASSERT_FALSE(result.has_value()) << c.what;
        // Compares the names of the reasons instead of their values, so a failure prints readable
        // text.
        EXPECT_EQ(ScanFileFormat::refusalName(result.error()), ScanFileFormat::refusalName(c.expected)) << c.what;
        // Decoding from memory must refuse the same bytes; only examine is asked for the reason.
        EXPECT_FALSE(ScanFileFormat::decode(std::as_bytes(std::span(damaged))).has_value()) << c.what;
    }
}

TEST(ScanFileFormat, AcceptsWhatTheFormatAllows) {
    using json = nlohmann::json;
    // The counterpart to the refusals above, often one step away from them: a duration of 3.0 is a
    // whole number and passes where a nodeCount of 6.5 does not, and an own category of 255 passes
    // where 8 does not. Clone nodes and identifiers are set to null together, since one list
    // without the other is refused.
    const std::function<void(SavedParts&)> changes[] = {
        [](SavedParts& p) { p.metadata["unknownKey"] = json::object({{"deep", {1, 2, 3}}}); },
        [](SavedParts& p) { p.metadata["volumeUsedBytes"] = nullptr; },
        [](SavedParts& p) { p.metadata.erase("volumeUsedBytes"); },
        [](SavedParts& p) { p.metadata["cloneNodes"] = nullptr; p.metadata["cloneIDs"] = nullptr; },
        [](SavedParts& p) { p.metadata["durationSeconds"] = 3.0; },
        [](SavedParts& p) { p.metadata["scannedAt"] = 0; },
        [](SavedParts& p) { p.metadata["rootPath"] = "/elsewhere/\\x"; },
        [](SavedParts& p) { p.set<uint8_t>(14, 4, 255); },
        [](SavedParts& p) { p.set<uint16_t>(7, 4, 0xFFFF); },
        // A clone node listed twice: the first identifier stays.
        [](SavedParts& p) {
            p.metadata["cloneNodes"].push_back(p.metadata["cloneNodes"][0]);
            p.metadata["cloneIDs"].push_back(1);
        },
    };
    const std::string good = encoded();
    for (size_t i = 0; i < std::size(changes); ++i) {
        SavedParts parts = SavedParts::of(good);
        changes[i](parts);
        const auto result = examined(parts.file());
        // The streamed part is evaluated only when the expectation fails, so error() is not called
        // on a result that holds a value.
        EXPECT_TRUE(result.has_value()) << "change " << i << ": " << ScanFileFormat::refusalName(result.error());
    }
    SavedParts twice = SavedParts::of(good);
    twice.metadata["cloneNodes"].push_back(twice.metadata["cloneNodes"][0]);
    twice.metadata["cloneIDs"].push_back(1);
    // Node 2 has the identifier 99 in the sample. The second entry, with identifier 1, must not
    // replace it.
    EXPECT_EQ(examined(twice.file())->tree->fullCloneID(2), 99u);
}

// The smallest tree there is. Its columns are filled by hand, one entry each, so the expected
// storage does not depend on the tree builder.
TEST(ScanFileFormat, ARootAloneDecodes) {
    ScanTree::Storage storage;
    storage.parents = {-1};
    // With no children, the first child still points to where one would be: index 1, just past the
    // only node.
    storage.firstChild = {1};
    storage.childCount = {0};
    storage.names.append("x");
    storage.logical = {4};
    storage.allocated = {8};
    storage.dataLengths = {0};
    storage.storedFlags = {NodeFlags::directory};
    storage.modifiedSeconds = {0};
    storage.modifiedNanos = {0};
    storage.addedSeconds = {FileTimestamp::unknownSeconds};
    storage.addedNanos = {0};
    storage.itemCounts = {1};
    storage.categories = {6};
    storage.ownCategory = {255};
    storage.inodes = {2};
    storage.deviceIndex = {0};
    storage.devices = DeviceTable(std::vector<int32_t>{1});
    // The storage is passed as a copy, not moved, because the decoded tree is compared with it at
    // the end.
    const ScanResult result = sampleResult(std::make_shared<const ScanTree>(*ScanTree::fromStorage("/x", storage)));
    const std::string bytes = encoded(result);
    // One node takes 82 bytes, the closing name offset 4 and the name "x" 1.
    EXPECT_EQ(bytes.size(), 10 + SavedParts::of(bytes).metadata.dump().size() + 82 + 4 + 1);
    const auto decoded = examined(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->tree->storage(), storage);
}

// Both claims can be judged from the ten header bytes and the size of the source. The source holds
// nothing more, so an attempt to read the JSON fails the test even if the refusal is the right
// one.
TEST(ScanFileFormat, HugeClaimsAreRefusedBeforeAnythingIsAllocated) {
    // A metadata length of 300 MiB in a sparse file of 4 GiB: past the cap, never read.
    EXPECT_EQ(ScanFileFormat::examine(HugeSource(headerWithLength(300u << 20), 4ull << 30)).error(), Refusal::header);
    // Within the cap but past the end.
    EXPECT_EQ(ScanFileFormat::examine(HugeSource(headerWithLength(1000), 500)).error(), Refusal::header);
}

// Metadata of 5 MiB is more than any scan writes; it is refused from the header alone.
TEST(ScanFileFormat, AMetadataBlockPastTheCapIsNeverRead) {
    // The source claims 64 MiB, so 5 MiB of JSON would fit before its end and only the cap can
    // refuse it.
    EXPECT_EQ(ScanFileFormat::examineMetadata(HugeSource(headerWithLength(5u << 20), 64ull << 20)).error(),
              Refusal::header);
}

// Issues are the part of the metadata that grows with the tree: the writer keeps the first that
// fit within their room, in order, and counts the rest, so every file it writes can be read back.
TEST(ScanFileFormat, IssuesPastTheirRoomAreCountedNotWritten) {
    ScanResult result = sampleResult();
    result.issues.clear();
    // Enough issues to overflow their room; the check below that fewer came back proves it.
    const size_t issueCount = 60'000;
    for (size_t i = 0; i < issueCount; ++i)
        result.issues.push_back({"/r/a folder with a rather long name/" + std::to_string(i), ListingError::permissionDenied()});
    const std::string bytes = encoded(result);
    SavedParts parts = SavedParts::of(bytes);
    // What is left after taking off the columns and the ten header bytes is the JSON as it was
    // really written.
    EXPECT_LE(bytes.size() - parts.columns.size() - 10, ScanFileFormat::maxMetadataBytes);

    const auto decoded = examined(bytes);
    ASSERT_TRUE(decoded.has_value()) << ScanFileFormat::refusalName(decoded.error());
    // The lower bound catches a writer that drops nearly everything, which the sum of kept and
    // omitted issues alone would let through.
    ASSERT_GT(decoded->issues.size(), 1'000u);
    ASSERT_LT(decoded->issues.size(), issueCount);
    // Compares the kept issues with the start of the original list, so a gap or a changed order
    // fails. The original is the longer list, as just asserted, so the comparison stays within it.
    EXPECT_TRUE(std::equal(decoded->issues.begin(), decoded->issues.end(), result.issues.begin()));
    const auto header = ScanFileFormat::examineMetadata(SpanByteSource(bytes));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->metadata.issues, decoded->issues);
    // Kept and omitted issues must add up to all of them, so a reader can tell how many are
    // missing.
    EXPECT_EQ(decoded->issues.size() + header->metadata.issuesOmitted, issueCount);
    // A scan whose issues fit says nothing of omissions.
    EXPECT_FALSE(SavedParts::of(encoded()).metadata.contains("issuesOmitted"));
}

// A sparse file shaped like a scan of 20 million nodes, its columns all zeros: refused after a few
// small reads, before anything is allocated for its columns.
TEST(ScanFileFormat, AZeroedFileOfMillionsOfNodesIsRefusedUnread) {
    SavedParts parts = SavedParts::of(encoded());
    const uint64_t nodes = 20'000'000;
    parts.metadata["nodeCount"] = nodes;
    // With no name bytes the expected size is simply 82 bytes per node plus the closing offset,
    // which the size claimed below has to match exactly; otherwise the refusal would be for
    // length.
    parts.metadata["nameByteCount"] = 0;
    parts.metadata.erase("cloneNodes");
    parts.metadata.erase("cloneIDs");
    // Only the header and the JSON remain as real bytes; the zeros of the source take the place of
    // the columns, about 1.64 GB of them.
    parts.columns.clear();
    const std::string head = parts.file();
    const ZeroTail source(head, head.size() + ScanFileFormat::bytesPerNode * nodes + 4);
    // Zeros cannot form a tree: the root's parent would be 0 instead of -1, and with child counts
    // of 0 the other nodes would belong to nobody.
    EXPECT_EQ(ScanFileFormat::examine(source).error(), Refusal::structure);
    EXPECT_LT(source.bytesRead(), head.size() + 4096);
}

// Links that do not make a tree refuse the file before the columns after them are read.
TEST(ScanFileFormat, BrokenLinksAreRefusedBeforeTheOtherColumns) {
    ScanResult result = sampleResult();
    result.tree = std::make_shared<const ScanTree>(*ScanTree::fromStorage("/r", wideStorage(200, 200)));
    SavedParts parts = SavedParts::of(encoded(result));
    // The wrong parent sits at the very last node, so the links before it are all in order.
    parts.set<int32_t>(1, parts.nodes - 1, 3);
    const std::string damaged = parts.file();
    // The claimed size equals the real one, so there is no zero tail here; the source serves only
    // to count what is read.
    const ZeroTail source(damaged, damaged.size());
    EXPECT_EQ(ScanFileFormat::examine(source).error(), Refusal::structure);
    // The header, the metadata, the three link columns and a few single entries.
    const uint64_t links = damaged.size() - parts.columns.size() + 12 * uint64_t(parts.nodes);
    // The three link columns take 4 bytes each, 12 per node. The 64 bytes on top leave room for a
    // few single entries but not for another whole column.
    EXPECT_LE(source.bytesRead(), links + 64);
}

TEST(ScanFileFormat, AShortReadIsARefusal) {
    // Reports its full size but fails a read that touches the last byte. The lengths therefore add
    // up, and the loss shows only when the end of the columns is read.
    class Shrinking final : public ByteSource {
    public:
        explicit Shrinking(std::string bytes) : bytes_(std::move(bytes)) {}
        uint64_t size() const override { return bytes_.size(); }
        // The file lost its last byte after its size was taken.
        bool readAt(uint64_t offset, std::span<std::byte> into) const override {
            if (offset + into.size() > bytes_.size() - 1) return false;
            std::memcpy(into.data(), bytes_.data() + offset, into.size());
            return true;
        }

    private:
        std::string bytes_;
    };
    const std::string bytes = encoded();
    EXPECT_EQ(ScanFileFormat::examine(Shrinking(bytes)).error(), Refusal::unreadable);
    // The metadata ends well before the lost byte, so reading it alone must still succeed.
    EXPECT_TRUE(ScanFileFormat::examineMetadata(Shrinking(bytes)).has_value());
}

// Tens of MiB of columns are read in pieces side by side: each lands in its place, and a failed
// read of any piece refuses the file.
TEST(ScanFileFormat, LargeScansAreReadWholeOrRefused) {
    ScanTree::Storage storage = wideStorage(500, 500);
    ScanResult result = sampleResult();
    result.tree = std::make_shared<const ScanTree>(*ScanTree::fromStorage("/r", storage));
    const std::string bytes = encoded(result);
    // Guards the test itself: with a smaller tree the file might no longer be read in several
    // pieces, and the checks below would prove little.
    ASSERT_GT(bytes.size(), size_t(18) << 20);

    const auto decoded = examined(bytes);
    ASSERT_TRUE(decoded.has_value()) << ScanFileFormat::refusalName(decoded.error());
    // Equality of the whole storage shows that each piece landed in its place; swapped or shifted
    // pieces would differ here.
    EXPECT_EQ(decoded->tree->storage(), storage);
    EXPECT_EQ(decoded->tree->categoryTotals(), result.tree->categoryTotals());

    const uint64_t columnsStart = bytes.size() - SavedParts::of(bytes).columns.size();
    // The first byte of the columns, one in the middle and the last byte of the file, so that
    // failures at both ends and in between are covered.
    for (const uint64_t failing : {columnsStart, columnsStart + (bytes.size() - columnsStart) / 2,
                                   uint64_t(bytes.size() - 1)}) {
        SCOPED_TRACE(failing);
        // The reason must be the failed read itself. Any other would mean that the contents of a
        // buffer left unfilled had been judged.
        EXPECT_EQ(ScanFileFormat::examine(FailingAt(bytes, failing)).error(), Refusal::unreadable);
    }
}

// Thousands of damaged copies: each decodes to a tree that can be walked, or is refused. Run under
// the sanitizers in CI, this is where a read past a column or an overflow would show.
TEST(ScanFileFormat, DamagedCopiesDecodeOrAreRefused) {
    const std::string good = encoded();
    // A fixed seed makes a failing round come up again on the next run.
    std::mt19937_64 random(20250304);
    int decoded = 0;
    for (int round = 0; round < 6000; ++round) {
        std::string copy = good;
        const int kind = int(random() % 5);
        // Uses the size of the copy at the moment of the call, which must not be zero. It is not
        // called again after the copy has been cut short.
        const auto anywhere = [&] { return size_t(random() % copy.size()); };
        if (kind == 0) {
            // Flips one to four single bits. The same bit may be drawn twice and restored, so a
            // copy can end up undamaged and decode.
            for (int flips = 1 + int(random() % 4); flips > 0; --flips) copy[anywhere()] ^= char(1 << (random() % 8));
        } else if (kind == 1) {
            // The new length is at least 0 and always below the old one, so this cuts off at least
            // one byte and may leave nothing.
            copy.resize(anywhere());
        } else if (kind == 2) {
            // Inserts 1 to 16 equal bytes, which shifts everything behind them. The order in which
            // the arguments draw their random numbers is up to the compiler, so another one may
            // produce other copies from the same seed.
            copy.insert(anywhere(), std::string(1 + random() % 16, char(random())));
        } else if (kind == 3) {
            copy[anywhere()] = char(random());
            // The second change skips the ten header bytes and stays below 128, so it does not
            // itself put invalid UTF-8 into the JSON.
            copy[10 + random() % (copy.size() - 10)] = char(random() % 128);
        } else {
            // Within the columns only, where the lengths still add up.
            const size_t columns = good.size() - SavedParts::of(good).columns.size();
            // Lengths and JSON stay intact here, so these copies get past the early checks and try
            // the ones on the columns.
            for (int flips = 1 + int(random() % 3); flips > 0; --flips)
                copy[columns + random() % (copy.size() - columns)] = char(random());
        }
        const auto result = examined(copy);
        // A refusal is a good outcome for a damaged copy; only the copies that decode are walked.
        if (!result) continue;
        ++decoded;
        const ScanTree& tree = *result->tree;
        uint64_t seen = 0;
        for (int32_t node = 0; node < tree.nodeCount(); ++node) {
            // Visits the path, children and name of every node, so links or name offsets that lead
            // outside the columns would be followed here, where a sanitizer can see it. The sum
            // gives the calls a result that is used.
            seen += tree.fullPath(node).size() + tree.children(node).size() + tree.name(node).size();
            if (tree.parent(node)) {
                // Parents come before their children. This is what makes a climb from any node end
                // at the root instead of going around in a circle.
                EXPECT_LT(*tree.parent(node), node);
            }
        }
        EXPECT_GT(seen, 0u);
    }
    // Damage in sizes, times and inodes is taken as it stands: some copies must decode.
    EXPECT_GT(decoded, 0);
}
