/*
 * Checks the bulk attribute reader from both ends. Some tests list real temporary folders through
 * readBulkAttributes and give the filled buffer to BulkAttributeParser; others fill in a statx by
 * hand, pack it with packBulkRecord and look at the raw fields as well as the parsed result.
 * Layout gives the offsets and masks that the raw checks use. Successive reads on one descriptor
 * continue the same listing, so a test that lists a folder again opens it again.
 */
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Tarnwick/platform/BulkAttributeReader.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/scan/BulkAttributeParser.h"
#include "Tarnwick/scan/TempFolder.h"

using Layout = Tarnwick::BulkAttributeLayout;

namespace {

// Copies the bytes out instead of casting the pointer, so the offset need not be aligned for Value
// and no aliasing rule is broken. The caller must know that the record reaches past offset +
// sizeof(Value).
template <class Value>
Value field(const std::byte* record, size_t offset) {
    Value value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Closes the folder when the scope ends, also when an ASSERT leaves the test early. It must not be
// copied, because both copies would close the same number.
struct Descriptor {
    int fd;
    explicit Descriptor(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Descriptor() { ::close(fd); }
};

// Gives the number of records placed in the buffer, 0 once the folder is used up, or -1 with errno
// set. The request and the options are the pair the reader accepts; the refusal test below changes
// one of them at a time.
int32_t read(int fd, std::vector<std::byte>& buffer) {
    return Tarnwick::readBulkAttributes(fd, Layout::listingRequest, buffer.data(), buffer.size(), Layout::listingOptions);
}

// The status of a regular file as statx fills it in on a local file system.
struct statx fullStatus() {
    struct statx status {};
    // The mask says which fields hold a value. The packer goes by these bits, so the cases below
    // clear a bit to make a field absent and leave the number itself in place.
    status.stx_mask = STATX_BASIC_STATS | STATX_BTIME;
    status.stx_mode = S_IFREG | 0644;
    status.stx_nlink = 2;
    status.stx_ino = 77;
    status.stx_size = 1000;
    status.stx_blocks = 8;
    status.stx_mtime = {1'700'000'000, 5, 0};
    status.stx_btime = {1'600'000'000, 9, 0};
    status.stx_dev_major = 8;
    status.stx_dev_minor = 3;
    // Says that the kernel is able to report mount roots. With stx_attributes left at 0 this reads
    // as "known, and not a mount root", which differs from not knowing.
    status.stx_attributes_mask = STATX_ATTR_MOUNT_ROOT;
    return status;
}

// Changes only the mode, so link count and sizes are still present in the status. A record packed
// from it must leave them out all the same, because they are file attributes.
struct statx directoryStatus() {
    struct statx status = fullStatus();
    status.stx_mode = S_IFDIR | 0755;
    return status;
}

// The record packed into a buffer first filled with `fill`.
std::vector<std::byte> packed(const std::string& name, const struct statx& status, int error, std::byte fill) {
    // The packer is given no buffer size, so the buffer has to be large enough for the longest
    // name used here, 255 bytes.
    std::vector<std::byte> buffer(512, fill);
    // The packer returns the record's length. It has finished writing before resize runs, and
    // shrinking keeps the bytes at the front.
    buffer.resize(Tarnwick::packBulkRecord(buffer.data(), name, status, error));
    return buffer;
}

} // namespace

// One file and one folder are enough to go through both branches below. The raw fields are checked
// first, then the same bytes are parsed and compared with lstat.
TEST(BulkAttributeReader, ReturnsWhatTheKernelGaveInTheParsersLayout) {
    TempFolder temp;
    temp.file("file", 3000);
    temp.folder("folder");
    const Descriptor directory(temp.path());
    std::vector<std::byte> buffer(65536);
    const int32_t count = read(directory.fd, buffer);
    ASSERT_EQ(count, 2);
    // The first call took both entries, so the next one on the same descriptor reports the end and
    // does not start over.
    EXPECT_EQ(read(directory.fd, buffer), 0);

    // Not all file systems keep a birth time. Asking statx directly tells whether the record
    // should carry the added date here, so the test holds on either kind.
    struct statx birth{};
    ::statx(AT_FDCWD, (temp / "file").c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &birth);
    const bool hasBirthTime = birth.stx_mask & STATX_BTIME;

    size_t position = 0;
    // Records lie back to back and each begins with its own length, so adding that length leads to
    // the next one. The count, not the buffer's size, ends the walk.
    for (int i = 0; i < count; ++i) {
        const std::byte* record = buffer.data() + position;
        const auto length = field<uint32_t>(record, Layout::lengthOffset);
        const auto common = field<uint32_t>(record, Layout::returnedCommonOffset);
        // Compares under the mask: the required bits must all be there, and others may be set
        // besides.
        EXPECT_EQ(common & Layout::commonRequired, Layout::commonRequired);
        EXPECT_TRUE(common & Layout::commonFlags);
        EXPECT_EQ(field<uint32_t>(record, Layout::flagsOffset), 0u); // no dataless or firmlink bits
        EXPECT_EQ(bool(common & Layout::commonAdded), hasBirthTime);
        EXPECT_EQ(field<uint32_t>(record, Layout::returnedForkOffset), 0u); // may-share-blocks is not known
        EXPECT_EQ(field<uint32_t>(record, Layout::returnedVolumeOffset), 0u);
        EXPECT_EQ(length % 8, 0u);
        const auto type = field<uint32_t>(record, Layout::objectTypeOffset);
        // The order in which a folder lists its entries is not fixed, so the type in the record
        // decides which checks apply.
        if (type == Layout::typeDirectory) {
            // This kernel knows mount roots.
            EXPECT_EQ(field<uint32_t>(record, Layout::returnedDirectoryOffset), Layout::directoryMountStatus);
            EXPECT_EQ(field<uint32_t>(record, Layout::mountStatusOffset), 0u);
        } else {
            EXPECT_EQ(field<uint32_t>(record, Layout::returnedFileOffset), Layout::listingRequest.file);
            EXPECT_EQ(field<int64_t>(record, Layout::totalSizeOffset), 3000);
            EXPECT_EQ(field<int64_t>(record, Layout::dataLengthOffset), 3000);
        }
        const auto parsed = Tarnwick::BulkAttributeParser::parse(std::span(record, length));
        // Has to stop the test here, since raw() is null for an entry that failed and is
        // dereferenced below.
        ASSERT_NE(parsed.entry.raw(), nullptr);
        EXPECT_TRUE(parsed.missing.empty());
        struct stat status{};
        ::lstat((temp / parsed.entry.raw()->name).c_str(), &status);
        EXPECT_EQ(parsed.entry.raw()->identity.device, Tarnwick::encodedDevice(status.st_dev));
        EXPECT_EQ(parsed.entry.raw()->identity.inode, status.st_ino);
        position += length;
    }
}

TEST(BulkAttributeReader, ResumesWhereAFullBufferStopped) {
    TempFolder temp;
    // More than 50 calls for 500 files means fewer than 10 records per call on average, so the
    // listing really was interrupted and resumed many times.
    constexpr int count = 500;
    for (int i = 0; i < count; ++i) temp.file("name-" + std::to_string(i));
    const Descriptor directory(temp.path());
    std::vector<std::byte> buffer(1000); // a few records per call
    // A multiset keeps repeats. Its size of 500 and the set's size of 500 together show that no
    // name came twice and none was lost; either check alone could miss a swap of one for the
    // other.
    std::multiset<std::string> names;
    int calls = 0;
    // The loop ends at 0 and also at -1, so a failing read shows up as too few names.
    for (int32_t got; (got = read(directory.fd, buffer)) > 0; ++calls) {
        for (const auto& parsed : Tarnwick::BulkAttributeParser::parse(buffer, got))
            names.insert(parsed.entry.raw()->name);
    }
    EXPECT_GT(calls, 50);
    EXPECT_EQ(names.size(), static_cast<size_t>(count));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), static_cast<size_t>(count));
}

TEST(BulkAttributeReader, RefusesOtherRequestsAndTinyBuffers) {
    TempFolder temp;
    temp.file("a");
    const Descriptor directory(temp.path());
    std::vector<std::byte> buffer(4096);
    // Each call below departs from a valid one in a single point: the request, the options, the
    // buffer size or the descriptor.
    Tarnwick::AttributeRequest other = Layout::listingRequest;
    other.volume = 1;
    errno = 0;
    EXPECT_EQ(Tarnwick::readBulkAttributes(directory.fd, other, buffer.data(), buffer.size(), Layout::listingOptions), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Tarnwick::readBulkAttributes(directory.fd, Layout::listingRequest, buffer.data(), buffer.size(), 0), -1);
    EXPECT_EQ(errno, EINVAL);
    // A buffer this small is an error and not a count of 0, which a caller would take for the end
    // of the folder.
    EXPECT_EQ(Tarnwick::readBulkAttributes(directory.fd, Layout::listingRequest, buffer.data(), 100,
                                           Layout::listingOptions),
              -1);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(Tarnwick::readBulkAttributes(-1, Layout::listingRequest, buffer.data(), buffer.size(),
                                           Layout::listingOptions),
              -1);
    EXPECT_EQ(errno, EBADF);
}

// Packs the same record over zeros and over 0xA5 bytes. A padding byte or an absent field that the
// packer failed to write would differ between the two.
TEST(BulkAttributeReader, PacksEveryByteOfARecord) {
    const struct statx file = fullStatus();
    const struct statx folder = directoryStatus();
    const struct {
        const char* what;
        const struct statx& status;
        int error;
    } cases[] = {{"file", file, 0}, {"directory", folder, 0}, {"failed status", file, ENOENT}};
    for (const auto& c : cases) {
        // 3 and 4, and 11 and 12, lie on either side of a multiple of four, so the padding after
        // the name changes; 255 is the longest name Linux file systems commonly allow.
        for (const size_t nameLength : {1, 3, 4, 11, 12, 255}) {
            const std::string name(nameLength, 'n');
            const auto overZeros = packed(name, c.status, c.error, std::byte{0});
            // Nothing of what the buffer held before shows through.
            EXPECT_EQ(packed(name, c.status, c.error, std::byte{0xA5}), overZeros) << c.what << " " << nameLength;
            EXPECT_EQ(overZeros.size() % 8, 0u);
            EXPECT_EQ(field<uint32_t>(overZeros.data(), Layout::lengthOffset), overZeros.size());
            const auto parsed = Tarnwick::BulkAttributeParser::parse(std::span<const std::byte>(overZeros));
            // An entry whose status failed has no raw() but still carries its name in failure().
            const std::string parsedName = parsed.entry.raw() ? parsed.entry.raw()->name : parsed.entry.failure()->name;
            EXPECT_EQ(parsedName, name) << c.what;
        }
    }
}

TEST(BulkAttributeReader, ReturnsOnlyWhatStatxReturned) {
    using Missing = Tarnwick::BulkAttributeParser::Missing;
    // Takes the status by value, so the change stays within one case.
    const auto changed = [](struct statx status, auto change) {
        change(status);
        return status;
    };
    const struct {
        const char* what;
        struct statx status;
        int error;
        uint32_t common; // returned beyond name, error and returned attributes
        uint32_t directory;
        uint32_t file;
        // The bits the parser should report as missing. A missing birth time is not among them:
        // that case expects 0 although the added date is absent.
        uint8_t missing;
    } cases[] = {
        {"everything", fullStatus(), 0,
         Layout::commonDevice | Layout::commonObjectType | Layout::commonModified | Layout::commonFlags |
             Layout::commonFileID | Layout::commonAdded,
         0, Layout::listingRequest.file, 0},
        {"no birth time", changed(fullStatus(), [](auto& s) { s.stx_mask &= ~STATX_BTIME; }), 0,
         Layout::commonDevice | Layout::commonObjectType | Layout::commonModified | Layout::commonFlags |
             Layout::commonFileID,
         0, Layout::listingRequest.file, 0},
        {"no sizes or link count",
         changed(fullStatus(), [](auto& s) { s.stx_mask &= ~(STATX_NLINK | STATX_SIZE | STATX_BLOCKS); }), 0,
         Layout::commonDevice | Layout::commonObjectType | Layout::commonModified | Layout::commonFlags |
             Layout::commonFileID | Layout::commonAdded,
         0, 0, Missing::linkCount | Missing::totalSize | Missing::allocatedSize | Missing::dataLength},
        {"directory", directoryStatus(), 0,
         Layout::commonDevice | Layout::commonObjectType | Layout::commonModified | Layout::commonFlags |
             Layout::commonFileID | Layout::commonAdded,
         Layout::directoryMountStatus, 0, 0},
        {"directory of a kernel without mount roots",
         changed(directoryStatus(), [](auto& s) { s.stx_attributes_mask = 0; }), 0,
         Layout::commonDevice | Layout::commonObjectType | Layout::commonModified | Layout::commonFlags |
             Layout::commonFileID | Layout::commonAdded,
         0, 0, Missing::mountStatus},
        {"failed status", fullStatus(), EACCES, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto record = packed("name", c.status, c.error, std::byte{0});
        const auto* bytes = record.data();
        // Name, error and returned attributes are present even when the status failed, so they are
        // added here and left out of the table.
        EXPECT_EQ(field<uint32_t>(bytes, Layout::returnedCommonOffset),
                  c.common | Layout::commonName | Layout::commonError | Layout::commonReturnedAttributes)
            << c.what;
        EXPECT_EQ(field<uint32_t>(bytes, Layout::returnedDirectoryOffset), c.directory) << c.what;
        EXPECT_EQ(field<uint32_t>(bytes, Layout::returnedFileOffset), c.file) << c.what;
        EXPECT_EQ(field<uint32_t>(bytes, Layout::errorOffset), static_cast<uint32_t>(c.error)) << c.what;
        EXPECT_EQ(Tarnwick::BulkAttributeParser::parse(std::span<const std::byte>(record)).missing.rawValue, c.missing)
            << c.what;
    }

    struct statx mountRoot = directoryStatus();
    mountRoot.stx_attributes = STATX_ATTR_MOUNT_ROOT;
    const auto parsed = Tarnwick::BulkAttributeParser::parse(packed("mnt", mountRoot, 0, std::byte{0}));
    ASSERT_NE(parsed.entry.raw(), nullptr);
    EXPECT_TRUE(parsed.entry.raw()->isMountPoint);
    // Major 8 and minor 3 from fullStatus encode to 0x800003, and 77 is its inode.
    EXPECT_EQ(parsed.entry.raw()->identity, (Tarnwick::FileIdentity{Tarnwick::encodedDevice(8, 3), 77}));
}

TEST(BulkAttributeReader, ListsNamesOfEveryLengthAndByteInBatchesOfAnySize) {
    TempFolder temp;
    // Six first bytes times 255 lengths make 1530 names.
    std::multiset<std::string> expected;
    // Long and short entries side by side, names of bytes that are not UTF-8, bytes next to 0.
    for (const char first : {'a', 'b', '\x01', '\x7F', '\x80', '\xFF'}) {
        for (size_t length = 1; length <= 255; ++length) {
            std::string name(length, first);
            // For lengths from 2 up the index length / 2 is at least 1, so the first byte survives
            // and names of equal length stay distinct.
            if (length > 1) name[length / 2] = '\x01';
            if (name == "." || name == "..") continue;
            temp.file(name);
            expected.insert(name);
        }
    }
    for (const size_t bufferSize : {1000, 4096, 65536, 262144}) {
        // Opened anew for each size, because the descriptor of the previous round stands at the
        // end of the folder.
        const Descriptor directory(temp.path());
        std::vector<std::byte> buffer(bufferSize);
        std::multiset<std::string> names;
        int calls = 0;
        for (int32_t got; (got = read(directory.fd, buffer)) > 0; ++calls) {
            for (const auto& parsed : Tarnwick::BulkAttributeParser::parse(buffer, got)) {
                ASSERT_NE(parsed.entry.raw(), nullptr);
                names.insert(parsed.entry.raw()->name);
            }
        }
        // Equality of the multisets catches a lost, a repeated and an altered name alike.
        EXPECT_EQ(names, expected) << bufferSize;
        // The names alone take 6 * (255 * 256 / 2) = 195840 bytes, and the fixed part of 1530
        // records brings the total past 262144.
        if (bufferSize == 262144) {
            EXPECT_GE(calls, 2); // the folder takes more than one full buffer
        }
    }
}
