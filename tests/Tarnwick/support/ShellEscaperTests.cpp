/*
 * Checks that ShellEscaper::quote turns arbitrary bytes into one shell argument that bash reads
 * back unchanged. A table fixes the exact text of each quoting form, and two further tests make
 * the round trip: quoted names go to bash inside a printf script, its output comes back through a
 * pipe, and the bytes are compared. The round trip needs bash on the PATH; without it those tests
 * fail instead of being skipped.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Tarnwick/support/paths/ShellEscaper.h"
#include "Tarnwick/text/Utf8.h"

using namespace Tarnwick;

// Valid text without controls goes in '...', where a quote closes the string, adds \' and opens it
// again. One control or invalid byte switches the whole text to $'...', where quotes and
// backslashes take a backslash and such bytes become \xNN.
TEST(ShellEscaper, QuotesEveryTextAsOneShellArgument) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // Literals are split where a hex digit follows an escape: "\xffb" would be read as a single
    // escape, not as the byte ff and the letter b.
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
        {"invalid byte forces ANSI-C and is escaped", "a\xff" "b", "$'a\\xff" "b'"},
        {"every byte of an invalid sequence escaped", "\xe2\x82/\xc3", "$'\\xe2\\x82/\\xc3'"},
        {"lone continuation byte", "x\x85", "$'x\\x85'"},
        {"overlong encoding of /", "\xc0\xaf", "$'\\xc0\\xaf'"},
        {"encoded surrogate", "\xed\xa0\x80", "$'\\xed\\xa0\\x80'"},
        {"valid letters beside invalid bytes stay", "é\xff", "$'é\\xff'"},
        {"quote beside an invalid byte", "O'\xfe", "$'O\\'\\xfe'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellEscaper::quote(c.text), c.expected) << c.what;
}

TEST(ShellEscaper, NulIsEscapedLikeAnyControl) {
    // The length is given because a plain literal would end at the NUL and leave just "a".
    EXPECT_EQ(ShellEscaper::quote(std::string("a\0b", 3)), "$'a\\x00b'");
}

namespace {

// Runs `bash -c script` and returns what it printed; nothing when bash could not be run.
std::optional<std::string> bashOutput(const std::string& script) {
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of the started bash; the copy that dup2 makes on standard
    // output does not inherit the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const char* argv[] = {"bash", "-c", script.c_str(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "bash", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[65536];
    // Reading goes on to end of file before waitpid, since a child with more output than the pipe
    // holds would block until someone reads. End of file needs the parent's own write end closed
    // first.
    for (ssize_t got; spawned == 0 && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        output.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // waitpid is reached only if a child was started. A signal or a non-zero exit discards the
    // output, so a partial one is not taken for the whole.
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// Random names made of what trips quoting up: controls, quotes, backslashes, shell specials, NEL,
// valid and invalid multi-byte sequences. No NUL: no name holds one.
std::string randomName(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "a", "Z", "0", " ", "'", "\"", "\\", "$", "!", "`", "*", "?", "~", "#", ";", "&", "|", "(", ")", "{", "}",
        "-", "%", "/", "\n", "\t", "\r", "\x1b", "\x01", "\x7f", "\xc2\x85", "\xc2\x9f", "\xc2\xa0", "é", "日本",
        "\xf0\x9f\x98\x80", "\xff", "\xfe", "\x80", "\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\\x41", "'\\''"};
    std::string name;
    const size_t count = std::uniform_int_distribution<size_t>(0, 12)(random);
    for (size_t i = 0; i < count; ++i) {
        // About a quarter of the parts are random bytes from 1 to 255. Neighbours can join into
        // new sequences: \xc3 before \x80 makes a valid letter.
        if (random() % 4 == 0) {
            name.push_back(static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random)));
        } else {
            name += pieces[random() % pieces.size()];
        }
    }
    return name;
}

} // namespace

TEST(ShellEscaper, BashPrintsTheQuotedTextAsTheExactOriginalBytes) {
    const std::string text = "/tmp/it's a \"test\"\n\\x\xff\xc2\x85$HOME";
    const std::optional<std::string> printed = bashOutput("printf %s " + ShellEscaper::quote(text));
    ASSERT_TRUE(printed) << "bash could not be run";
    EXPECT_EQ(*printed, text);
}

TEST(ShellEscaper, RandomBytesSurviveBashExactly) {
    std::mt19937 random(20240917);
    constexpr size_t casesPerRun = 400;
    for (size_t run = 0; run < 6; ++run) {
        std::vector<std::string> texts;
        std::string script;
        for (size_t i = 0; i < casesPerRun; ++i) {
            texts.push_back(randomName(random));
            const std::string quoted = ShellEscaper::quote(texts.back());
            ASSERT_FALSE(quoted.empty());
            ASSERT_TRUE(text::isValidUtf8(quoted)) << quoted;
            // A NUL ends each name because no name holds one; a line feed would not do, as names
            // contain them.
            script += "printf %s " + quoted + "; printf '\\0'\n";
        }
        const std::optional<std::string> printed = bashOutput(script);
        ASSERT_TRUE(printed) << "bash could not be run";
        size_t at = 0;
        for (const std::string& text : texts) {
            const size_t end = printed->find('\0', at);
            // Without a terminator `end + 1` would wrap to 0 and the search would start over.
            ASSERT_NE(end, std::string::npos);
            EXPECT_EQ(printed->substr(at, end - at), text) << ShellEscaper::quote(text);
            at = end + 1;
        }
        // All output must be used up, so extra bytes after the last name fail too.
        EXPECT_EQ(at, printed->size());
    }
}
