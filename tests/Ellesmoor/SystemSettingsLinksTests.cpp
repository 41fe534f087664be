/*
 * Pins the exact text of the links that open panes of the macOS System Settings, and that reading
 * a link is repeatable.
 */
#include "Ellesmoor/SystemSettingsLinks.h"

#include <gtest/gtest.h>

namespace SystemSettingsLinks = Ellesmoor::SystemSettingsLinks;

TEST(SystemSettingsLinks, ReadBackExactlyAsTheirTexts) {
    EXPECT_EQ(SystemSettingsLinks::fullDiskAccess,
              "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
    EXPECT_EQ(SystemSettingsLinks::photosPrivacy, "x-apple.systempreferences:com.apple.preference.security?Privacy_Photos");
    EXPECT_EQ(SystemSettingsLinks::iCloud, "x-apple.systempreferences:com.apple.systempreferences.AppleIDSettings?iCloud");
}

TEST(SystemSettingsLinks, ReadingTwiceGivesTheSameLink) {
    const std::string_view first = SystemSettingsLinks::fullDiskAccess;
    const std::string_view second = SystemSettingsLinks::fullDiskAccess;
    EXPECT_EQ(first, second);
    // Equal pointers mean both views look at the same storage, so a link rebuilt into a new buffer
    // at each read would fail here.
    EXPECT_EQ(first.data(), second.data());
}
