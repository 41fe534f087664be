#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "../scan/TempFolder.h"
#include "SavedScanFixtures.h"
#include "Tarnwick/store/SavedScanWriter.h"

using namespace Tarnwick;
using namespace SavedScanFixtures;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> names(const TempFolder& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

ScanResult wideResult() {
    ScanResult result = sampleResult();
    // Over 16,384 nodes, so the child counts go out in more than one piece.
    result.tree = std::make_shared<const ScanTree>(*ScanTree::fromStorage("/r", wideStorage(300, 100)));
    return result;
}

} // namespace

// Written a piece at a time, the file is byte for byte the one encode makes in memory.
TEST(SavedScanWriter, WritesTheBytesThatEncodeGives) {
    for (const ScanResult& result : {sampleResult(), wideResult()}) {
        TempFolder folder;
        const auto written = SavedScanWriter::save(folder.path(), "s.dscan", result);
        ASSERT_TRUE(written.has_value()) << written.error().description;
        const std::string expected = encoded(result);
        EXPECT_EQ(*written, expected.size());
        EXPECT_TRUE(contents(folder / "s.dscan") == expected);
        EXPECT_EQ(names(folder), std::vector<std::string>{"s.dscan"});
    }
}

// A write that fails deep in the columns, after the header and a part of the tree went out: the
// earlier file stays as it was and no temporary file is left.
TEST(SavedScanWriter, AFailedWriteKeepsTheEarlierFile) {
    TempFolder folder;
    const ScanResult earlier = sampleResult();
    ASSERT_TRUE(SavedScanWriter::save(folder.path(), "s.dscan", earlier).has_value());
    const std::string before = contents(folder / "s.dscan");

    const ScanResult later = wideResult();
    const uint64_t size = encoded(later).size();
    for (const uint64_t room : {uint64_t(0), uint64_t(10), size / 2, size - 1}) {
        SCOPED_TRACE(room);
        auto used = std::make_shared<std::atomic<uint64_t>>(0);
        FileCalls calls = FileCalls::system();
        calls.write = [used, room](int fd, const void* buffer, size_t count) -> ssize_t {
            const uint64_t left = room - std::min<uint64_t>(room, *used);
            if (left == 0) {
                errno = ENOSPC;
                return -1;
            }
            const ssize_t wrote = ::write(fd, buffer, std::min<uint64_t>(count, left));
            if (wrote > 0) *used += uint64_t(wrote);
            return wrote;
        };
        const auto failed = SavedScanWriter::save(folder.path(), "s.dscan", later, calls);
        ASSERT_FALSE(failed.has_value());
        EXPECT_TRUE(failed.error().description.starts_with("cannot write")) << failed.error().description;
        EXPECT_TRUE(contents(folder / "s.dscan") == before);
        EXPECT_EQ(names(folder), std::vector<std::string>{"s.dscan"});
    }
}

// A scan whose metadata cannot be written makes no file at all and leaves the earlier one.
TEST(SavedScanWriter, AScanThatCannotBeEncodedWritesNothing) {
    TempFolder folder;
    ASSERT_TRUE(SavedScanWriter::save(folder.path(), "s.dscan", sampleResult()).has_value());
    const std::string before = contents(folder / "s.dscan");
    ScanResult result = sampleResult();
    result.root = ScanRoot::folder("/r\xff");
    const auto refused = SavedScanWriter::save(folder.path(), "s.dscan", result);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().description.starts_with("cannot encode the scan: ")) << refused.error().description;
    EXPECT_TRUE(contents(folder / "s.dscan") == before);
    EXPECT_EQ(names(folder), std::vector<std::string>{"s.dscan"});
}
