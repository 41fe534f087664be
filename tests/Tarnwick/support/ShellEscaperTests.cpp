#include <gtest/gtest.h>

#include "Tarnwick/support/ShellEscaper.h"

using namespace Tarnwick;

TEST(ShellEscaper, QuotesEveryTextAsOneShellArgument) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", "", "''"},
        {"plain path with a space", "/Users/ann/My Files", "'/Users/ann/My Files'"},
        {"single quote", "/home/O'Brien", "'/home/O'\\''Brien'"},
        {"shell specials stay inside single quotes", "a\\b $HOME !x", "'a\\b $HOME !x'"},
        {"non-ASCII letters", "/home/é/日本", "'/home/é/日本'"},
        {"line feed switches to ANSI-C", "a\nb'c\\d", "$'a\\x0ab\\'c\\\\d'"},
        {"tab", "a\tb", "$'a\\x09b'"},
        {"delete", "a\x7f", "$'a\\x7f'"},
        {"NEL is two escaped bytes", "x\xc2\x85y", "$'x\\xc2\\x85y'"},
        {"NEL keeps other non-ASCII unchanged", "é\xc2\x85", "$'é\\xc2\\x85'"},
        {"U+00A0 is not a control", "a\xc2\xa0" "b", "'a\xc2\xa0" "b'"},
        {"invalid UTF-8 passes unchanged", "a\xff" "b", "'a\xff" "b'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellEscaper::quote(c.text), c.expected) << c.what;
}

TEST(ShellEscaper, NulIsEscapedLikeAnyControl) {
    EXPECT_EQ(ShellEscaper::quote(std::string("a\0b", 3)), "$'a\\x00b'");
}
