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

template <class Value>
Value field(const std::byte* record, size_t offset) {
    Value value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

struct Descriptor {
    int fd;
    explicit Descriptor(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Descriptor() { ::close(fd); }
};

int32_t read(int fd, std::vector<std::byte>& buffer) {
    return Tarnwick::readBulkAttributes(fd, Layout::listingRequest, buffer.data(), buffer.size(), Layout::listingOptions);
}

} // namespace

TEST(BulkAttributeReader, ReturnsWhatTheKernelGaveInTheParsersLayout) {
    TempFolder temp;
    temp.file("file", 3000);
    temp.folder("folder");
    const Descriptor directory(temp.path());
    std::vector<std::byte> buffer(65536);
    const int32_t count = read(directory.fd, buffer);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(read(directory.fd, buffer), 0);

    struct statx birth{};
    ::statx(AT_FDCWD, (temp / "file").c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &birth);
    const bool hasBirthTime = birth.stx_mask & STATX_BTIME;

    size_t position = 0;
    for (int i = 0; i < count; ++i) {
        const std::byte* record = buffer.data() + position;
        const auto length = field<uint32_t>(record, Layout::lengthOffset);
        const auto common = field<uint32_t>(record, Layout::returnedCommonOffset);
        EXPECT_EQ(common & Layout::commonRequired, Layout::commonRequired);
        EXPECT_TRUE(common & Layout::commonFlags);
        EXPECT_EQ(field<uint32_t>(record, Layout::flagsOffset), 0u); // no dataless or firmlink bits
        EXPECT_EQ(bool(common & Layout::commonAdded), hasBirthTime);
        EXPECT_EQ(field<uint32_t>(record, Layout::returnedForkOffset), 0u); // may-share-blocks is not known
        EXPECT_EQ(field<uint32_t>(record, Layout::returnedVolumeOffset), 0u);
        EXPECT_EQ(length % 8, 0u);
        const auto type = field<uint32_t>(record, Layout::objectTypeOffset);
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
    constexpr int count = 500;
    for (int i = 0; i < count; ++i) temp.file("name-" + std::to_string(i));
    const Descriptor directory(temp.path());
    std::vector<std::byte> buffer(1000); // a few records per call
    std::multiset<std::string> names;
    int calls = 0;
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
    Tarnwick::AttributeRequest other = Layout::listingRequest;
    other.volume = 1;
    errno = 0;
    EXPECT_EQ(Tarnwick::readBulkAttributes(directory.fd, other, buffer.data(), buffer.size(), Layout::listingOptions), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Tarnwick::readBulkAttributes(directory.fd, Layout::listingRequest, buffer.data(), buffer.size(), 0), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Tarnwick::readBulkAttributes(directory.fd, Layout::listingRequest, buffer.data(), 100,
                                           Layout::listingOptions),
              -1);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(Tarnwick::readBulkAttributes(-1, Layout::listingRequest, buffer.data(), buffer.size(),
                                           Layout::listingOptions),
              -1);
    EXPECT_EQ(errno, EBADF);
}
