/*
 * Checks that encodedDevice packs a major and a minor number into one int32_t, and that its form
 * for a dev_t agrees.
 */
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include "Tarnwick/platform/DeviceNumber.h"

// For 8:1 the result is 8 << 20 plus 1, 0x800001; 4095 with a full minor sets all 32 bits, which
// reads as -1.
TEST(DeviceNumber, PacksMajorAboveTwentyBitsOfMinor) {
    const struct {
        uint32_t major;
        uint32_t minor;
        int32_t encoded;
    } cases[] = {
        {0, 0, 0},          {8, 1, 0x800001},       {254, 0, 0xFE00000},
        {0, 0xFFFFF, 0xFFFFF}, {4095, 0xFFFFF, -1}, {2048, 0, static_cast<int32_t>(0x80000000u)},
    };
    for (const auto& c : cases) EXPECT_EQ(Tarnwick::encodedDevice(c.major, c.minor), c.encoded) << c.major << ":" << c.minor;
}

TEST(DeviceNumber, AgreesForStatusDevices) {
    struct stat status{};
    ASSERT_EQ(::lstat("/", &status), 0);
    EXPECT_EQ(Tarnwick::encodedDevice(status.st_dev), Tarnwick::encodedDevice(major(status.st_dev), minor(status.st_dev)));
    EXPECT_EQ(Tarnwick::encodedDevice(makedev(8, 17)), 0x800011);
}
