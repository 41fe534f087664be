/*
 * Feeds short byte strings to text::decodeScalar at offset 0 and checks both the scalar it returns
 * and the length it reports.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "Tarnwick/text/Utf8.h"

using namespace Tarnwick;

TEST(Utf8, DecodesOneScalarOrOneMaximalIllFormedSubpart) {
    struct Case {
        std::string_view bytes;
        int32_t scalar;
        // Bytes used up even when scalar is -1: "\xe2\x82/" expects 2, which leaves the slash to
        // be decoded by itself.
        size_t length;
    };
    // The x after \xc3\xa9 is no hex digit, so it ends the escape and stands as a byte the length
    // must leave out.
    const Case cases[] = {
        {"a", 'a', 1},
        {"\xc3\xa9x", 0xE9, 2},
        {"\xe6\x97\xa5", 0x65E5, 3},
        {"\xf0\x9f\x98\x80", 0x1F600, 4},
        {"\xc2\x85", 0x85, 2},
        {"\xff", -1, 1},
        {"\x80\x80", -1, 1},
        {"\xc0\xaf", -1, 1},       // overlong
        {"\xe2\x82/", -1, 2},      // cut short by an ASCII byte
        {"\xed\xa0\x80", -1, 1},   // surrogate
        {"\xf4\x90\x80\x80", -1, 1}, // past U+10FFFF
        {"\xf0\x9f\x98", -1, 3},   // cut short by the end
    };
    for (const Case& c : cases) {
        size_t length = 0;
        EXPECT_EQ(text::decodeScalar(c.bytes, 0, length), c.scalar) << c.bytes;
        EXPECT_EQ(length, c.length) << c.bytes;
    }
}
