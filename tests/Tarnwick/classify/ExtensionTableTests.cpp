/*
 * Checks the packed keys that extensions are compared by, then the table built on them. The key
 * tests compare each fast path with a plain one: packed lowercasing against a byte loop, and
 * reading a tail in place against copying it. The table tests then rely on exact matching by bytes
 * and length, for extensions on both sides of the packed limit.
 */
#include <gtest/gtest.h>

#include "Tarnwick/classify/ExtensionTable.h"

using namespace Tarnwick;

TEST(ExtensionTable, PackedLowercasingTouchesOnlyAsciiCapitals) {
    for (int value = 0; value < 256; ++value)
        for (size_t position = 0; position < ExtensionTable::packedBytes; ++position) {
            // Capitals fill the other positions, so a carry or borrow leaking out of the tested
            // byte would spoil a neighbour and show up here.
            std::string text(ExtensionTable::packedBytes, 'Q');
            text[position] = static_cast<char>(value);
            std::string expected = text;
            // Bytes from 128 up fall outside A to Z whether char is signed or not, so 0xC1, which
            // is 'A' with the top bit set, must stay as it is.
            for (char& c : expected)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
            ASSERT_EQ(ExtensionTable::Key::of(text).asciiLowercased(), ExtensionTable::Key::of(expected))
                << "byte " << value << " at " << position;
        }
}

TEST(ExtensionTable, KeysReadInPlaceEqualCopiedKeys) {
    const std::string text = "0123456789abcdefghijKLMNOP\xff\x80.xyz";
    for (size_t start = 0; start < text.size(); ++start)
        for (size_t length = 0; length <= ExtensionTable::packedBytes && start + length <= text.size(); ++length) {
            const std::string_view tail(text.data() + start, length);
            // For a start above zero the holder has other bytes before the tail, and none of them
            // may reach the key.
            const std::string_view holder(text.data(), start + length);
            ASSERT_EQ(ExtensionTable::Key::ofTail(holder, length), ExtensionTable::Key::of(tail)) << start << "+" << length;
            ASSERT_EQ(ExtensionTable::Key::ofTail(tail, length), ExtensionTable::Key::of(tail)) << start << "+" << length;
        }
}

TEST(ExtensionTable, FindsShortAndLongExtensionsExactly) {
    const ExtensionTable table({{"jpg", ItemCategory::photosImages},
                                {"abcdefghijklmnop", ItemCategory::documents},  // 16 bytes, packed
                                {"abcdefghijklmnopq", ItemCategory::videoAudio}, // 17 bytes, not packed
                                {"", ItemCategory::installersArchives}});
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.find("jpg"), ItemCategory::photosImages);
    EXPECT_EQ(table.find("abcdefghijklmnop"), ItemCategory::documents);
    EXPECT_EQ(table.find("abcdefghijklmnopq"), ItemCategory::videoAudio);
    EXPECT_EQ(table.find(""), ItemCategory::installersArchives);
    // Near misses by one byte at either end of the packed limit, and by case: the table itself
    // does not fold case.
    for (const char* absent : {"jp", "jpgg", "JPG", "abcdefghijklmno", "abcdefghijklmnopqr"})
        EXPECT_EQ(table.find(absent), std::nullopt) << absent;
    // A trailing NUL makes a different extension, so length has to count and not just the bytes
    // that are not zero.
    EXPECT_EQ(table.find(std::string_view("jpg\0", 4)), std::nullopt);
    EXPECT_EQ(ExtensionTable().find("jpg"), std::nullopt);
}

TEST(ExtensionTable, ManyEntriesAllFound) {
    std::vector<std::pair<std::string, ItemCategory>> entries;
    for (int index = 0; index < 5000; ++index)
        entries.emplace_back("x" + std::to_string(index), allItemCategories[static_cast<size_t>(index) % 8]);
    const ExtensionTable table(entries);
    for (const auto& [extension, category] : entries) ASSERT_EQ(table.find(extension), category) << extension;
    // The entries end at x4999, so this is the first name past them.
    EXPECT_EQ(table.find("x5000"), std::nullopt);
}
