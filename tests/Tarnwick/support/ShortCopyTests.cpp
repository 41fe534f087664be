#include <gtest/gtest.h>

#include <string>

#include "Tarnwick/support/ShortCopy.h"

// Every length up to well past the longest copied in registers, at every alignment of source and
// destination: exactly the bytes asked for arrive, and nothing around them changes.
TEST(ShortCopy, CopiesExactlyTheBytesAskedFor) {
    std::string source(80, '\0');
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7 + 1);
    for (size_t count = 0; count <= 48; ++count) {
        for (size_t from = 0; from < 8; ++from) {
            for (size_t to = 0; to < 8; ++to) {
                std::string target(80, '#');
                Tarnwick::copyShort(target.data() + to, source.data() + from, count);
                std::string expected(80, '#');
                expected.replace(to, count, source, from, count);
                ASSERT_EQ(target, expected) << count << " bytes from " << from << " to " << to;
            }
        }
    }
}
