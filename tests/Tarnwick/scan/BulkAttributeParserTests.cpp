/*
 * Builds attribute records with RecordBuilder, alters chosen fields and checks what the parser
 * makes of the bytes. A single record is parsed into a new or an existing entry; a packed buffer
 * with a record count becomes a list or is appended to ListedEntries through a repair callback. A
 * readable record gives an entry plus a mask of attributes that were not returned, while a bad
 * record gives a failed entry with an empty mask. A record whose extent cannot be established ends
 * the batch. Expected values that a test does not set come from the builder's defaults.
 */
#include <cerrno>
#include <random>

#include <gtest/gtest.h>

#include "RecordBuilder.h"
#include "Tarnwick/scan/BulkAttributeParser.h"

using Tarnwick::BulkAttributeParser;
using Tarnwick::EntryKind;
using Tarnwick::FileTimestamp;
using Tarnwick::ListedEntry;
using Tarnwick::ListingError;
using Tarnwick::RawEntry;
using Tarnwick::Residency;
using Layout = Tarnwick::BulkAttributeLayout;
using Missing = BulkAttributeParser::Missing;

namespace {

// The byte vector is destroyed on return, so the tests that use the result also rely on a parsed
// entry owning its name instead of pointing into the record.
BulkAttributeParser::Parsed parseOne(const RecordBuilder& builder) {
    const std::vector<std::byte> bytes = builder.bytes();
    return BulkAttributeParser::parse(std::span<const std::byte>(bytes));
}

// Throwing on a failed entry makes GoogleTest fail the test at that point instead of following a
// null pointer. The reference is good only while parsed lives, so callers that pass a temporary
// read one field within the same expression or copy the whole RawEntry.
const RawEntry& rawOf(const BulkAttributeParser::Parsed& parsed) {
    const RawEntry* raw = parsed.entry.raw();
    if (!raw) throw std::runtime_error("expected an entry, got a failure");
    return *raw;
}

} // namespace

TEST(BulkAttributeParser, ReadsAFileRecordWithEveryAttribute) {
    RecordBuilder builder = RecordBuilder::file("report.pdf");
    builder.linkCount = 3;
    builder.extendedFlags = Layout::extendedFlagMayShareBlocks;
    const auto parsed = parseOne(builder);
    const RawEntry& raw = rawOf(parsed);
    EXPECT_TRUE(parsed.missing.empty());
    EXPECT_EQ(raw.name, "report.pdf");
    EXPECT_EQ(raw.kind, EntryKind::file);
    EXPECT_EQ(raw.logicalSize, 100u);
    EXPECT_EQ(raw.dataLength, 90u);
    EXPECT_EQ(raw.allocatedSize, 4096u);
    EXPECT_EQ(raw.linkCount, 3u);
    EXPECT_EQ(raw.identity, (Tarnwick::FileIdentity{7, 42}));
    EXPECT_EQ(raw.modified, FileTimestamp(1'700'000'000, 5));
    EXPECT_EQ(raw.added, FileTimestamp(1'600'000'000, 9));
    EXPECT_EQ(raw.residency, Residency::local);
    EXPECT_EQ(raw.mayShareStorage, true);
    EXPECT_FALSE(raw.isMountPoint);
    EXPECT_FALSE(raw.isFirmlink);
    EXPECT_EQ(raw.fullCloneID, std::nullopt);
}

TEST(BulkAttributeParser, ReadsADirectoryRecord) {
    RecordBuilder builder = RecordBuilder::directory("Volumes");
    builder.mountStatus = Layout::mountStatusMountPoint;
    const auto parsed = parseOne(builder);
    const RawEntry& raw = rawOf(parsed);
    EXPECT_EQ(raw.kind, EntryKind::directory);
    EXPECT_EQ(raw.logicalSize, 0u);
    EXPECT_EQ(raw.allocatedSize, 0u);
    EXPECT_EQ(raw.linkCount, 1u);
    EXPECT_TRUE(raw.isMountPoint);
    // A known "no" is false, distinct from the nullopt that the next test expects when the fork
    // attributes are not returned.
    EXPECT_EQ(raw.mayShareStorage, false);
}

TEST(BulkAttributeParser, ReadsFlagsTypesAndOptionalAttributes) {
    RecordBuilder dataless = RecordBuilder::file("cloud.mov");
    dataless.flags = Layout::flagDataless | Layout::flagFirmlink;
    EXPECT_EQ(rawOf(parseOne(dataless)).residency, Residency::cloudOnly);
    EXPECT_TRUE(rawOf(parseOne(dataless)).isFirmlink);

    RecordBuilder bare = RecordBuilder::file("bare");
    // The returned masks decide what counts, not the bytes. The flags field set below still
    // carries the dataless bit, but with commonFlags cleared the residency must come out as
    // unknown, not cloudOnly, and isFirmlink must stay false.
    bare.returnedCommon &= ~(Layout::commonAdded | Layout::commonFlags);
    bare.returnedFork = 0;
    bare.flags = Layout::flagDataless;
    const RawEntry bareEntry = rawOf(parseOne(bare));
    EXPECT_EQ(bareEntry.added, std::nullopt);
    EXPECT_EQ(bareEntry.residency, Residency::unknown);
    EXPECT_FALSE(bareEntry.isFirmlink);
    EXPECT_EQ(bareEntry.mayShareStorage, std::nullopt);

    RecordBuilder negative = RecordBuilder::file("odd");
    // The size fields are signed in the record but unsigned in the entry. Negative values must
    // become 0; a plain conversion of -1 to 64 bits would give 18446744073709551615 and ruin any
    // total it was added to.
    negative.totalSize = -1;
    negative.allocatedSize = -4096;
    negative.dataLength = -2;
    const RawEntry negativeEntry = rawOf(parseOne(negative));
    EXPECT_EQ(negativeEntry.logicalSize, 0u);
    EXPECT_EQ(negativeEntry.allocatedSize, 0u);
    EXPECT_EQ(negativeEntry.dataLength, 0u);

    // Several object types share the kind special, and a type the parser does not know, here 99,
    // falls into it too instead of failing the record.
    const struct {
        uint32_t objectType;
        EntryKind kind;
    } kinds[] = {{Layout::typeRegular, EntryKind::file},          {Layout::typeDirectory, EntryKind::directory},
                 {Layout::typeSymbolicLink, EntryKind::symlink},  {Layout::typeFifo, EntryKind::special},
                 {Layout::typeCharacterDevice, EntryKind::special}, {99, EntryKind::special}};
    for (const auto& c : kinds) {
        RecordBuilder builder = RecordBuilder::file("k");
        builder.objectType = c.objectType;
        EXPECT_EQ(rawOf(parseOne(builder)).kind, c.kind) << c.objectType;
    }
}

TEST(BulkAttributeParser, KeepsTheExactBytesOfANonUtf8Name) {
    // Byte E9 would need continuation bytes after it and FF never occurs in UTF-8, so any decoding
    // step would alter or reject this name. Comparing the std::string members checks bytes,
    // whereas comparing whole entries would compare names as text.
    const std::string name = "caf\xE9-\xFF";
    EXPECT_EQ(rawOf(parseOne(RecordBuilder::file(name))).name, name);
}

TEST(BulkAttributeParser, NamesWhatTheFileSystemLeftOut) {
    RecordBuilder file = RecordBuilder::file("f");
    file.returnedCommon &= ~Layout::commonFlags;
    // Assigning the mask, instead of clearing bits in it, leaves data length as the only file
    // attribute returned. The expected set therefore names the other three file attributes plus
    // the flags, and the exact comparison also proves that dataLength is not reported.
    file.returnedFile = Layout::fileDataLength;
    EXPECT_EQ(parseOne(file).missing.rawValue,
              Missing::flags | Missing::linkCount | Missing::totalSize | Missing::allocatedSize);

    RecordBuilder folder = RecordBuilder::directory("d");
    folder.returnedDirectory = 0;
    folder.returnedFile = 0; // file attributes mean nothing for a folder
    EXPECT_EQ(parseOne(folder).missing.rawValue, Missing::mountStatus);
}

TEST(BulkAttributeParser, FailsRecordsItCannotTrust) {
    // Each case starts from a fresh valid file record called "named" and changes one field, so the
    // expected failure can be traced to that change alone.
    const auto modified = [](auto change) {
        RecordBuilder builder = RecordBuilder::file("named");
        change(builder);
        return builder;
    };
    // The expected name shows how far the parser got. If the name cannot be read, the failure is
    // called "?" with EINVAL. If it can, the failure keeps "named", whether the cause is the
    // record's own error field, translated to a ListingError, or a required attribute that was not
    // returned, which gives EINVAL.
    const struct {
        const char* what;
        RecordBuilder builder;
        ListedEntry expected;
    } cases[] = {
        {"name reference into the fixed part", modified([](RecordBuilder& b) { b.nameOffset = 20; }),
         ListedEntry::failed("?", ListingError::other(EINVAL))},
        {"name without its NUL", modified([](RecordBuilder& b) { b.terminateName = false; }),
         ListedEntry::failed("?", ListingError::other(EINVAL))},
        {"name of length 0", modified([](RecordBuilder& b) { b.nameLength = 0; }),
         ListedEntry::failed("?", ListingError::other(EINVAL))},
        {"name passing the record's end", modified([](RecordBuilder& b) { b.nameLength = 400; }),
         ListedEntry::failed("?", ListingError::other(EINVAL))},
        {"name before the record", modified([](RecordBuilder& b) { b.nameOffset = -100; }),
         ListedEntry::failed("?", ListingError::other(EINVAL))},
        {"name not returned", modified([](RecordBuilder& b) { b.returnedCommon &= ~Layout::commonName; }),
         ListedEntry::failed("?", ListingError::other(EINVAL))},
        {"error field set", modified([](RecordBuilder& b) { b.error = EACCES; }),
         ListedEntry::failed("named", ListingError::permissionDenied())},
        {"error field of a vanished item", modified([](RecordBuilder& b) { b.error = ENOENT; }),
         ListedEntry::failed("named", ListingError::vanished())},
        {"file identifier missing", modified([](RecordBuilder& b) { b.returnedCommon &= ~Layout::commonFileID; }),
         ListedEntry::failed("named", ListingError::other(EINVAL))},
        {"object type missing", modified([](RecordBuilder& b) { b.returnedCommon &= ~Layout::commonObjectType; }),
         ListedEntry::failed("named", ListingError::other(EINVAL))},
        {"file record shorter than its fixed part", modified([](RecordBuilder& b) { b.length = 123; }),
         ListedEntry::failed("?", ListingError::other(EINVAL))},
    };
    for (const auto& c : cases) {
        const auto parsed = parseOne(c.builder);
        EXPECT_EQ(parsed.entry, c.expected) << c.what;
        // A failed entry has no attributes to repair, so the mask must be empty even where the
        // case itself cleared a returned bit, such as commonFileID.
        EXPECT_TRUE(parsed.missing.empty()) << c.what;
    }
}

TEST(BulkAttributeParser, DirectoryFixedPartEndsAt100) {
    RecordBuilder folder = RecordBuilder::directory("");
    folder.nameLength = 0;
    folder.length = 100;
    folder.returnedCommon &= ~Layout::commonName;
    // A whole fixed part without a name is unreadable for its name, not for its length.
    EXPECT_EQ(parseOne(folder).entry, ListedEntry::failed("?", ListingError::other(EINVAL)));
    // One byte less than the fixed part. Had the error field been read first, EACCES would have
    // produced permissionDenied, as in the table of the test above; EINVAL shows that the order
    // holds.
    folder.length = 99;
    folder.error = EACCES; // the length check comes first
    EXPECT_EQ(parseOne(folder).entry, ListedEntry::failed("?", ListingError::other(EINVAL)));
}

TEST(BulkAttributeParser, AZeroLengthRecordEndsTheBatch) {
    // The first four bytes of a record are its length. Zero gives no way to find the next record,
    // so the parser reports one failure with EBADMSG and stops: of four records, "a" and "b" are
    // read, "c" fails and "d" is never reached. EINVAL, by contrast, marks a single bad record.
    std::vector<std::byte> broken = RecordBuilder::file("c").bytes();
    std::fill_n(broken.begin(), 4, std::byte{0});
    const auto buffer = packed({RecordBuilder::file("a").bytes(), RecordBuilder::directory("b").bytes(), broken,
                                RecordBuilder::file("d").bytes()},
                               4096);
    const auto parsed = BulkAttributeParser::parse(buffer, 4);
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(rawOf(parsed[0]).name, "a");
    EXPECT_EQ(rawOf(parsed[1]).name, "b");
    EXPECT_EQ(parsed[2].entry, ListedEntry::failed("?", ListingError::other(EBADMSG)));
}

TEST(BulkAttributeParser, ARecordPassingTheBufferEndsTheBatch) {
    const auto record = RecordBuilder::file("a").bytes();
    // The second record's length field says more than the buffer holds.
    const auto buffer = packed({record, record}, record.size() * 2 - 1);
    const auto parsed = BulkAttributeParser::parse(buffer, 2);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(rawOf(parsed[0]).name, "a");
    EXPECT_EQ(parsed[1].entry, ListedEntry::failed("?", ListingError::other(EBADMSG)));
    // A count larger than the buffer holds ends the same way.
    const auto tiny = packed({record}, record.size() + 2);
    EXPECT_EQ(BulkAttributeParser::parse(tiny, 3).back().entry, ListedEntry::failed("?", ListingError::other(EBADMSG)));
}

TEST(BulkAttributeParser, ParsingOverAnEntryLeavesNothingOfItBehind) {
    // Every field gets a value that a bare record would not produce, so anything the parser
    // forgets to overwrite shows up as a difference from a fresh parse.
    RawEntry everything;
    everything.name = std::string(40, 'x'); // past the short-string room
    everything.kind = EntryKind::directory;
    everything.logicalSize = everything.dataLength = everything.allocatedSize = 9;
    everything.linkCount = 9;
    everything.added = FileTimestamp(1, 2);
    everything.residency = Residency::cloudOnly;
    everything.mayShareStorage = true;
    everything.isMountPoint = true;
    everything.isFirmlink = true;
    everything.fullCloneID = 9;
    RecordBuilder bareFile = RecordBuilder::file("bare");
    // These attributes are absent from the record, so the parser has no value to write for added,
    // residency, isFirmlink and mayShareStorage. It must still reset them, or the old entry's
    // values would survive.
    bareFile.returnedCommon &= ~(Layout::commonAdded | Layout::commonFlags);
    bareFile.returnedFork = 0;
    RecordBuilder unreadable = RecordBuilder::file("unreadable");
    unreadable.error = EACCES;
    const struct {
        const char* what;
        ListedEntry before;
        RecordBuilder record;
    } cases[] = {
        {"entry over an entry", ListedEntry::entry(everything), bareFile},
        {"folder over an entry", ListedEntry::entry(everything), RecordBuilder::directory("d")},
        {"entry over a failure", ListedEntry::failed("old", ListingError::vanished()), bareFile},
        {"failure over an entry", ListedEntry::entry(everything), unreadable},
    };
    for (const auto& c : cases) {
        const std::vector<std::byte> bytes = c.record.bytes();
        // The entry is a copy because this overload writes into its argument. The same bytes are
        // then parsed into a new entry, which serves as the reference for both the entry and the
        // mask.
        ListedEntry entry = c.before;
        const Missing missing = BulkAttributeParser::parse(std::span<const std::byte>(bytes), entry);
        const auto fresh = BulkAttributeParser::parse(std::span<const std::byte>(bytes));
        EXPECT_EQ(entry, fresh.entry) << c.what;
        EXPECT_EQ(missing, fresh.missing) << c.what;
        // Names compare as text; the bytes must match too.
        const auto nameOf = [](const ListedEntry& e) { return e.raw() ? e.raw()->name : e.failure()->name; };
        EXPECT_EQ(nameOf(entry), nameOf(fresh.entry)) << c.what;
    }
}

TEST(BulkAttributeParser, AppendsEntriesInPlaceAndStopsWhenARepairFails) {
    RecordBuilder incomplete = RecordBuilder::file("incomplete");
    // With no file attribute returned, all four are missing, which is what the repair callback
    // checks below.
    incomplete.returnedFile = 0;
    RecordBuilder second = incomplete;
    second.name = "second";
    const auto buffer = packed({RecordBuilder::file("a").bytes(), incomplete.bytes(), RecordBuilder::file("b").bytes(),
                                second.bytes(), RecordBuilder::file("c").bytes()},
                               4096);
    // The list starts with an entry already in it, to show that appending leaves earlier entries
    // alone.
    Tarnwick::ListedEntries entries(std::vector{ListedEntry::failed("earlier", ListingError::vanished())});
    std::vector<std::string> repaired;
    const auto repair = [&](ListedEntry& entry, Missing missing) {
        EXPECT_EQ(missing.rawValue, Missing::linkCount | Missing::totalSize | Missing::allocatedSize | Missing::dataLength);
        repaired.push_back(entry.raw()->name);
        // The first repair leaves one name in the list and returns true; the second leaves two and
        // returns false, which stops the batch.
        return repaired.size() < 2;
    };
    EXPECT_FALSE(BulkAttributeParser::appendEntries(buffer, 5, entries, repair));
    EXPECT_EQ(repaired, (std::vector<std::string>{"incomplete", "second"}));
    // The count is "earlier", "a", "incomplete", "b" and "second". The entry whose repair failed
    // stays in the list, while "c" is not appended.
    ASSERT_EQ(entries.size(), 5u); // the earlier entry, then everything up to the failed repair
    EXPECT_EQ(entries[0], ListedEntry::failed("earlier", ListingError::vanished()));
    EXPECT_EQ(entries[4].raw()->name, "second");

    // A malformed batch ends with its failed entry, as parse(buffer, count) lists it. The entries
    // are written over those of the first listing, which must leave nothing behind.
    entries.clear();
    // The count claims seven records where five were packed, so the batch ends in a failure.
    // appendEntries still returns true: false is the sign of a refused repair, not of malformed
    // data.
    EXPECT_TRUE(BulkAttributeParser::appendEntries(buffer, 7, entries, [](ListedEntry&, Missing) { return true; }));
    std::vector<ListedEntry> listed;
    for (auto& parsed : BulkAttributeParser::parse(buffer, 7)) listed.push_back(parsed.entry);
    EXPECT_EQ(entries.take(), listed);
    EXPECT_EQ(listed.back(), ListedEntry::failed("?", ListingError::other(EBADMSG)));
}

TEST(BulkAttributeParser, SurvivesMutatedBuffers) {
    RecordBuilder folder = RecordBuilder::directory("folder");
    RecordBuilder failed = RecordBuilder::file("failed");
    failed.error = EIO;
    const auto original = packed({RecordBuilder::file("a").bytes(), folder.bytes(), failed.bytes()}, 512);
    // A fixed seed makes a failing round repeatable, since the standard defines the output of
    // mt19937 exactly. Reordering or adding calls to random() changes all later rounds.
    std::mt19937 random(2024);
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::byte> buffer = original;
        const int changes = 1 + static_cast<int>(random() % 6);
        // One to six writes hit random positions, length fields included, and may hit the same
        // byte twice. The cast keeps the low eight bits of the number.
        for (int c = 0; c < changes; ++c) buffer[random() % buffer.size()] = static_cast<std::byte>(random());
        // The count runs from 1 to 5 for a buffer of three records, so it can be too small, exact
        // or too large.
        const auto parsed = BulkAttributeParser::parse(buffer, 1 + static_cast<int32_t>(random() % 5));
        for (const auto& one : parsed) {
            // Which entries come out is unpredictable, so only the rule that holds for every
            // result is checked: a failure has an empty mask. Beyond that, parse has to return
            // normally.
            if (one.entry.failure()) {
                EXPECT_TRUE(one.missing.empty());
            }
        }
    }
}
