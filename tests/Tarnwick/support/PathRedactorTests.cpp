/*
 * Checks that PathRedactor replaces the names in paths by short salted tokens while keeping the
 * shape of the path, the home folder's "~" and a few well-known first names. Tables of cases pin
 * down the rules for single paths, for paths found in free text and for paths the caller already
 * knows. Their expected results are patterns that expand() completes with tokens computed here by
 * token(). Random tests then build texts together with their expected redaction and look for the
 * mark "Q", which every generated name carries and which must not reach the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Tarnwick/support/paths/PathRedactor.h"
#include "Tarnwick/support/Sha256.h"

using namespace Tarnwick;

namespace {

// Shared by token(), macOS() and linux(); expected and actual results agree only while all of them
// use the same salt.
const std::string salt = "pepper";

// Works the token out from Sha256 directly, apart from the redactor: the first 4 bytes of the
// digest of salt followed by name, written as 8 hex digits.
std::string token(std::string_view name, std::string_view withSalt = salt) {
    const Sha256::Digest digest = Sha256::digest(std::string(withSalt) + std::string(name));
    return Sha256::hex(std::span(digest).first(4));
}

// The pattern with every "⟦name⟧" replaced by the token of that name.
std::string expand(std::string_view pattern) {
    std::string out;
    for (size_t at = 0; at < pattern.size();) {
        const size_t open = pattern.find("⟦", at);
        if (open == std::string_view::npos) {
            out += pattern.substr(at);
            break;
        }
        const size_t close = pattern.find("⟧", open);
        // Both brackets take three bytes in UTF-8, so one length serves for the two. In "~/⟦x⟧"
        // the opening one is at 2 and the closing one at 6, which leaves 6 - 2 - 3 = 1 byte of
        // name and resumes at 9. Every opening bracket needs its closing one.
        const size_t bracket = std::string_view("⟦").size();
        out += pattern.substr(at, open - at);
        out += token(pattern.substr(open + bracket, close - open - bracket));
        at = close + bracket;
    }
    return out;
}

struct Case {
    std::string input;
    std::string expected; // "⟦name⟧" stands for the token of name
};

PathRedactor macOS() { return PathRedactor("/Users/ann", salt, PathRedactor::macOSNamesInClear()); }
PathRedactor linux() { return PathRedactor("/home/ann", salt, PathRedactor::linuxNamesInClear()); }

} // namespace

TEST(PathRedactor, TokensAreTheFirstFourBytesOfTheSaltedDigestInHex) {
    // Fixed digits, so that a mistake shared by token() and the redactor would still show. The
    // home "/" keeps "~" out of the result.
    EXPECT_EQ(PathRedactor("/", "pepper").redact("/Documents"), "/fbcb3cb6");
    EXPECT_EQ(PathRedactor("/", "").redact("/Documents"), "/b4e929d8");
    // The name's exact bytes, not a repaired spelling.
    EXPECT_EQ(PathRedactor("/", "pepper").redact("/caf\xff"), "/61db193c");
}

TEST(PathRedactor, RedactsSinglePaths) {
    // A name stays in the clear only as the first component, so "System" under "/Applications"
    // becomes a token. Home matches by whole components, which is why "/Users/annex" is not "~"
    // followed by "ex". Repeated slashes shrink to one, a trailing one is kept, and a relative
    // path is treated as if it began at the root. ".." is hashed like any other name and not
    // resolved.
    const std::vector<Case> macOSCases = {
        {"/Users/ann", "~"},
        {"/Users/ann/", "~/"},
        {"/Users/ann/Documents/a.txt", "~/⟦Documents⟧/⟦a.txt⟧"},
        {"/Users/annex/x", "/Users/⟦annex⟧/⟦x⟧"},
        {"/Library/Caches/x/", "/Library/⟦Caches⟧/⟦x⟧/"},
        {"/System/Library", "/System/⟦Library⟧"},
        {"/private/var", "/⟦private⟧/⟦var⟧"},
        {"/", "/"},
        {"", "/"},
        {"//", "/"},
        {"/Users/bob", "/Users/⟦bob⟧"},
        {"/Applications/System", "/Applications/⟦System⟧"},
        {"//Users//ann//x//", "~/⟦x⟧/"},
        {"relative/path", "/⟦relative⟧/⟦path⟧"},
        {"Users/ann/x", "~/⟦x⟧"},
        {"/users/x", "/⟦users⟧/⟦x⟧"},
        {"/Users/ann/..", "~/⟦..⟧"},
        {"/Users/ann/Zoë's \"Files\" (2)", "~/⟦Zoë's \"Files\" (2)⟧"},
    };
    for (const Case& c : macOSCases) EXPECT_EQ(macOS().redact(c.input), expand(c.expected)) << c.input;

    // The list of clear names belongs to the platform: "/Users" is hashed here, and so is "media"
    // below "/run", because it is not the first component.
    const std::vector<Case> linuxCases = {
        {"/home/ann", "~"},
        {"/home/ann/", "~/"},
        {"/home/ann/Documents/a.txt", "~/⟦Documents⟧/⟦a.txt⟧"},
        {"/home/annex/x", "/home/⟦annex⟧/⟦x⟧"},
        {"/usr/lib/x/", "/usr/⟦lib⟧/⟦x⟧/"},
        {"/etc/usr", "/etc/⟦usr⟧"},
        {"/private/var", "/⟦private⟧/⟦var⟧"},
        {"/", "/"},
        {"/Users/ann/x", "/⟦Users⟧/⟦ann⟧/⟦x⟧"},
        {"/media/Disk/a", "/media/⟦Disk⟧/⟦a⟧"},
        {"/run/media/ann/Disk", "/run/⟦media⟧/⟦ann⟧/⟦Disk⟧"},
        {"/Home/ann", "/⟦Home⟧/⟦ann⟧"},
    };
    for (const Case& c : linuxCases) EXPECT_EQ(linux().redact(c.input), expand(c.expected)) << c.input;
}

TEST(PathRedactor, HomeComponentsCompareByCanonicalEquivalence) {
    const PathRedactor redactor("/home/Zo\xc3\xab", salt); // composed ë
    // The same letter written as "e" and a combining diaeresis. It differs from the home path in
    // its bytes but still counts as home, while the plain "Zoe" below does not.
    EXPECT_EQ(redactor.redact("/home/Zoe\xcc\x88/x"), expand("~/⟦x⟧"));
    EXPECT_EQ(redactor.redact("/home/Zo\xc3\xab"), "~");
    EXPECT_EQ(redactor.redact("/home/Zoe/x"), expand("/home/⟦Zoe⟧/⟦x⟧"));
    // Bytes that are not UTF-8 match only themselves.
    const PathRedactor invalid("/home/a\xff", salt);
    EXPECT_EQ(invalid.redact("/home/a\xff/x"), expand("~/⟦x⟧"));
    // These three bytes are the replacement character. Turning invalid bytes into it before
    // comparing would make this other folder pass for home.
    EXPECT_EQ(invalid.redact("/home/a\xef\xbf\xbd/x"), expand("/home/⟦a\xef\xbf\xbd⟧/⟦x⟧"));
}

TEST(PathRedactor, AnEmptyHomeNeverGivesATildeUnlessTheTextWroteOne) {
    // A home of "/" has no components and would be the beginning of every path, so it must match
    // none. A "~/" already in the text is left as written, and the names after it are still
    // hashed.
    const PathRedactor redactor("/", salt, PathRedactor::macOSNamesInClear());
    EXPECT_EQ(redactor.redact("/Users/ann"), expand("/Users/⟦ann⟧"));
    EXPECT_EQ(redactor.redact("/"), "/");
    EXPECT_EQ(redactor.redactPaths("at /Users/ann: and ~/x"), expand("at /Users/⟦ann⟧: and ~/⟦x⟧"));
}

// A path starts at "/" or "~/" unless a letter, digit or underscore stands directly before the
// slash. "and/or", "1/2" and "é/a" are therefore left alone, with letters and digits of other
// scripts counting as well. An arrow or a byte that is not valid UTF-8 does not hold a path back.
// A slash followed by a space or by the end of the text is no path.
TEST(PathRedactor, FindsPathsInFreeText) {
    // A bare path may hold spaces and runs on until ": ", a space before another path, a final ":"
    // or the line's end. A number in brackets at the end stays outside, so "/a/b (12)" keeps its
    // count, while "(12) more" and "(x)" are hashed with the name. After an opening quote or
    // bracket the path ends at the last matching closer that is followed by the end, closing
    // punctuation or ": ". With no such closer, as in "'/a/b' is gone", the rest is hashed too:
    // too much is hidden rather than too little.
    const std::vector<Case> macOSCases = {
        {"Skipped /Users/bob/My Files (2)", "Skipped /Users/⟦bob⟧/⟦My Files⟧ (2)"},
        {"Moved '/Volumes/Disk/it's.txt'.", "Moved '/Volumes/⟦Disk⟧/⟦it's.txt⟧'."},
        {"see ~/Plans/a.txt: done", "see ~/⟦Plans⟧/⟦a.txt⟧: done"},
        {"and/or 1/2", "and/or 1/2"},
        {"/a/b /c", "/⟦a⟧/⟦b⟧ /⟦c⟧"},
        {"(/tmp/x)", "(/⟦tmp⟧/⟦x⟧)"},
        {"x/y and 3/4", "x/y and 3/4"},
        {"[/a/b]", "[/⟦a⟧/⟦b⟧]"},
        {"</d>:", "</⟦d⟧>:"},
        {"{/c}!", "{/⟦c⟧}!"},
        {"[/a/b] (/c)", "[/⟦a⟧/⟦b] (⟧/⟦c)⟧"},
        {"`/e`?", "`/⟦e⟧`?"},
        {"\"/f\"", "\"/⟦f⟧\""},
        {"'/g': x", "'/⟦g⟧': x"},
        {"Read \"/Users/ann/a.txt\".", "Read \"~/⟦a.txt⟧\"."},
        {"/a/b, /c/d", "/⟦a⟧/⟦b,⟧ /⟦c⟧/⟦d⟧"},
        {"at / now", "at / now"},
        {"/", "/"},
        {"/ x", "/ x"},
        {"ends in a/", "ends in a/"},
        {"/Users/ann", "~"},
        {"go to ~/", "go to ~/"},
        {"~/ alone", "~/ alone"},
        {"a~/x", "a~/⟦x⟧"},
        {"~x/y", "~x/y"},
        {"~", "~"},
        {"/a/b.", "/⟦a⟧/⟦b.⟧"},
        {"/a/b (12)", "/⟦a⟧/⟦b⟧ (12)"},
        {"/a/b (12) more", "/⟦a⟧/⟦b (12) more⟧"},
        {"/a/b (x)", "/⟦a⟧/⟦b (x)⟧"},
        {"/a/b ()", "/⟦a⟧/⟦b ()⟧"},
        {"/a/b (3).", "/⟦a⟧/⟦b⟧ (3)."},
        {"/a:b: c", "/⟦a:b⟧: c"},
        {"ends /a:", "ends /⟦a⟧:"},
        {"/a/b\n/c/d\r\n/e", "/⟦a⟧/⟦b⟧\n/⟦c⟧/⟦d⟧\r\n/⟦e⟧"},
        {"'/a/b'\n'/c'", "'/⟦a⟧/⟦b⟧'\n'/⟦c⟧'"},
        {"'/a/it's'': rest", "'/⟦a⟧/⟦it's'⟧': rest"},
        {"'/a/b' and '/c/d'.", "'/⟦a⟧/⟦b' and '⟧/⟦c⟧/⟦d⟧'."},
        {"'/a/b' is gone", "'/⟦a⟧/⟦b' is gone⟧"},
        {"(/a/b)) x", "(/⟦a⟧/⟦b)) x⟧"},
        {"(/a) '/b'", "(/⟦a) '⟧/⟦b'⟧"},
        {"(/a) x\n'/b'", "(/⟦a) x⟧\n'/⟦b⟧'"},
        {"tab\t/a\tb", "tab\t/⟦a\tb⟧"},
        {"\xff/a \xfe (1)\n", "\xff/⟦a \xfe⟧ (1)\n"},
        {"caf\xc3\xa9/a", "caf\xc3\xa9/a"},
        {"\xe6\x97\xa5/a", "\xe6\x97\xa5/a"},
        {"\xd9\xa3/\xd9\xa4", "\xd9\xa3/\xd9\xa4"},
        {"\xe2\x86\x92/a", "\xe2\x86\x92/⟦a⟧"},
        {"\xc3/a", "\xc3/⟦a⟧"},
        {"\xe6\x97/a", "\xe6\x97/⟦a⟧"},
        {"x\x85/a", "x\x85/⟦a⟧"},
        {"_/a .b/c", "_/a .b/c"},
    };
    for (const Case& c : macOSCases) EXPECT_EQ(macOS().redactPaths(c.input), expand(c.expected)) << c.input;

    // The same walk with the other home and list: "/tmp" now stays in the clear, where the macOS
    // table hashes it.
    const std::vector<Case> linuxCases = {
        {"Skipped /home/bob/My Files (2)", "Skipped /home/⟦bob⟧/⟦My Files⟧ (2)"},
        {"Moved '/media/Disk/it's.txt'.", "Moved '/media/⟦Disk⟧/⟦it's.txt⟧'."},
        {"see ~/Plans/a.txt: done", "see ~/⟦Plans⟧/⟦a.txt⟧: done"},
        {"and/or 1/2", "and/or 1/2"},
        {"/a/b /c", "/⟦a⟧/⟦b⟧ /⟦c⟧"},
        {"(/tmp/x)", "(/tmp/⟦x⟧)"},
        {"Read \"/home/ann/a.txt\".", "Read \"~/⟦a.txt⟧\"."},
    };
    for (const Case& c : linuxCases) EXPECT_EQ(linux().redactPaths(c.input), expand(c.expected)) << c.input;
}

// Known paths are matched byte for byte before the free-text rules apply, so a name holding ": "
// or a quote is replaced whole. The paired cases with an empty list show where the walk alone
// would cut the same text.
TEST(PathRedactor, ReplacesKnownPathsWhole) {
    struct KnownCase {
        std::string text;
        std::vector<std::string> known;
        std::string expected;
    };
    // The longest known path wins whatever the order or repeats in the list. Entries that are
    // empty, just "/" or without a leading slash are ignored. A match must begin where a path may
    // begin, so "x/a/b" stays, but it may end inside a longer word: "/a/b" matches in "/a/bc" and
    // leaves the "c".
    const std::vector<KnownCase> cases = {
        {"Failed /Users/bob/a: b here", {"/Users/bob/a: b"}, "Failed /Users/⟦bob⟧/⟦a: b⟧ here"},
        {"Failed /Users/bob/a: b here", {}, "Failed /Users/⟦bob⟧/⟦a⟧: b here"},
        {"Moved '/a/x' to '/b/y'.", {"/a/x", "/b/y"}, "Moved '/⟦a⟧/⟦x⟧' to '/⟦b⟧/⟦y⟧'."},
        {"Moved '/a/x' to '/b/y'.", {}, "Moved '/⟦a⟧/⟦x' to '⟧/⟦b⟧/⟦y⟧'."},
        {"see /a/b c /d", {"/a/b c /d"}, "see /⟦a⟧/⟦b c ⟧/⟦d⟧"},
        {"longest /a/b c", {"/a", "/a/b c", "/a"}, "longest /⟦a⟧/⟦b c⟧"},
        {"prefix /a/bc", {"/a/b"}, "prefix /⟦a⟧/⟦b⟧c"},
        {"word x/a/b", {"/a/b"}, "word x/a/b"},
        {"ignored /a/b: c", {"", "/", "a/b: c", "relative"}, "ignored /⟦a⟧/⟦b⟧: c"},
        {"home /Users/ann/x: y", {"/Users/ann/x: y"}, "home ~/⟦x: y⟧"},
        {"twice /a /a", {"/a"}, "twice /⟦a⟧ /⟦a⟧"},
        {"around (/k: v) and /g/h (3)", {"/k: v"}, "around (/⟦k: v⟧) and /⟦g⟧/⟦h⟧ (3)"},
        {"~/k: v", {"/k: v"}, "~/⟦k: v⟧"},
        {"/a\x95 and /a", {"/a", "/a\x95"}, "/⟦a\x95⟧ and /⟦a⟧"},
        {"/\xe2\x82\xac /\xe2\x82", {"/\xe2\x82", "/\xe2\x82\xac"}, "/⟦\xe2\x82\xac⟧ /⟦\xe2\x82⟧"},
        {"/k: v", {"/k: v"}, "/⟦k: v⟧"},
        {"tail /a/b", {"/a/b/c/d"}, "tail /⟦a⟧/⟦b⟧"},
    };
    for (const KnownCase& c : cases)
        EXPECT_EQ(macOS().redactPaths(c.text, c.known), expand(c.expected)) << c.text;

    const std::vector<KnownCase> linuxCases = {
        {"Failed /home/bob/a: b here", {"/home/bob/a: b"}, "Failed /home/⟦bob⟧/⟦a: b⟧ here"},
        {"Failed /home/bob/a: b here", {}, "Failed /home/⟦bob⟧/⟦a⟧: b here"},
        {"Moved '/media/x' to '/tmp/y'.", {"/media/x", "/tmp/y"}, "Moved '/media/⟦x⟧' to '/tmp/⟦y⟧'."},
        {"home /home/ann/x: y", {"/home/ann/x: y"}, "home ~/⟦x: y⟧"},
        {"ignored /usr/b: c", {"", "/", "usr/b: c"}, "ignored /usr/⟦b⟧: c"},
    };
    for (const KnownCase& c : linuxCases)
        EXPECT_EQ(linux().redactPaths(c.text, c.known), expand(c.expected)) << c.text;
}

// Random paths and texts: no name survives, tokens are 8 lower-case hex digits, and the same name
// gives the same token under one salt and another under another salt.
namespace {

// Every generated name holds one mark "Q", a serial number and "Q", and no other "Q". No other part of
// a text, no token and no name kept in the clear holds a "Q", so a "Q" in the output is a leaked
// name; and no path is the beginning of another, so each known path matches only where it was put.
std::string randomName(std::mt19937& random, bool anyBytes) {
    // Mixes characters that matter to the walk, such as quotes, brackets and colons, with valid,
    // combining and broken UTF-8.
    static const std::vector<std::string> pieces = {
        "a", "Z", "0", " ", "'", "\"", "`", "(", ")", "[", "]", "{", "}", "<", ">", ".", ",", ";", "!",
        "?", "~", ":", "_", "-", "\t", "é", "e\xcc\x81", "日本", "\xd9\xa3", "\xc2\x85", "\xff", "\xfe", "\x80",
        "\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf0\x9f\x98\x80", " (1)", ": ", "\n", "\r"};
    // Counts on through all the tests of one process, so no two names are alike. A test run alone
    // gets the same random choices but other numbers. The closing "Q" keeps "Q1Q" from being the
    // beginning of "Q12Q".
    static size_t serial = 0;
    std::string name;
    const size_t count = std::uniform_int_distribution<size_t>(0, 8)(random);
    for (size_t i = 0; i < count; ++i) {
        if (anyBytes && random() % 5 == 0) {
            const char byte = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
            // A "/" would split the name in two and a "Q" would spoil the mark, so such a byte is
            // dropped. NUL cannot occur, as the range starts at 1.
            if (byte != '/' && byte != 'Q') name.push_back(byte);
        } else {
            name += pieces[random() % pieces.size()];
        }
    }
    // The mark goes in at any byte, even inside a multi-byte character. It also keeps a name from
    // being empty when count is 0.
    name.insert(std::uniform_int_distribution<size_t>(0, name.size())(random), "Q" + std::to_string(++serial) + "Q");
    return name;
}

// Whether a path of these names comes through the free-text walk whole: nothing in it that ends a
// run early.
bool survivesFreeText(const std::vector<std::string>& names) {
    std::string path;
    for (const std::string& name : names) path += "/" + name;
    // A slash followed by a space starts no path, and a final colon would be left outside it. The
    // check is stricter than the walk: it refuses every " (", though only a number in brackets at
    // the line's end is cut off.
    if (names.front().starts_with(' ') || names.back().ends_with(':')) return false;
    for (std::string_view bad : {" /", " ~/", ": ", " (", "\n", "\r"})
        if (path.find(bad) != std::string::npos) return false;
    return true;
}

std::vector<std::string> randomNames(std::mt19937& random, bool forFreeText) {
    // Draws whole sets of names until one passes, because a break can arise where two names join:
    // a name ending in a space gives " /". Raw bytes are mixed in only when the free-text walk
    // need not cope with the names.
    for (;;) {
        std::vector<std::string> names(std::uniform_int_distribution<size_t>(1, 4)(random));
        for (std::string& name : names) name = randomName(random, !forFreeText);
        if (!forFreeText || survivesFreeText(names)) return names;
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string path;
    for (const std::string& name : names) path += "/" + name;
    return path;
}

std::string homeRelativeRedaction(const std::vector<std::string>& names) {
    std::string out = "~";
    // No name is kept in the clear after "~", so each one gets its token.
    for (const std::string& name : names) out += "/" + token(name);
    return out;
}

// No word may start a path: its slashes follow a letter or a digit, and its tildes have no slash
// after them. So the words must come through unchanged.
const std::vector<std::string> words = {"Moved", "and/or", "1/2", "x", "done", "é/ü", "\xff", "\xe2\x86\x92",
                                        "~x", "a~b", "3", "---", "to", "\t"};

std::string randomWords(std::mt19937& random) {
    std::string out;
    const size_t count = std::uniform_int_distribution<size_t>(0, 3)(random);
    for (size_t i = 0; i < count; ++i) out += words[random() % words.size()] + " ";
    return out;
}

struct GeneratedText {
    std::string text;
    std::string expected;
    std::vector<std::string> paths;
};

// Lines of words and paths, each path in a place where the walk takes it whole: bare paths one after
// another with a space between, each clause ended by ": " or the line's end, and at most one quoted
// or bracketed path per line, alone at its end.
GeneratedText randomText(std::mt19937& random, const PathRedactor& redactor, bool knownPaths) {
    GeneratedText g;
    const size_t lines = std::uniform_int_distribution<size_t>(1, 3)(random);
    for (size_t line = 0; line < lines; ++line) {
        if (line > 0) {
            const char* breaks[] = {"\n", "\r\n", "\r"};
            const std::string lineBreak = breaks[random() % 3];
            g.text += lineBreak;
            g.expected += lineBreak;
        }
        const size_t clauses = std::uniform_int_distribution<size_t>(1, 3)(random);
        for (size_t clause = 0; clause < clauses; ++clause) {
            if (clause > 0) {
                g.text += ": ";
                g.expected += ": ";
            }
            const std::string lead = randomWords(random);
            g.text += lead;
            g.expected += lead;
            const bool last = clause + 1 == clauses;
            const size_t bare = std::uniform_int_distribution<size_t>(0, 2)(random);
            for (size_t p = 0; p < bare; ++p) {
                if (p > 0) {
                    g.text += " ";
                    g.expected += " ";
                }
                const std::vector<std::string> names = randomNames(random, !knownPaths);
                const std::string path = joined(names);
                // A path after "~" is not entered in g.paths, so only the free-text walk could
                // find it. With known paths the names may break that walk, and this form is left
                // out.
                if (!knownPaths && random() % 4 == 0) {
                    g.text += "~" + path;
                    g.expected += homeRelativeRedaction(names);
                } else {
                    g.text += path;
                    // The expectation comes from redact() itself, so these texts test where paths
                    // are found. What a single path turns into is checked by the tables and by the
                    // random paths.
                    g.expected += redactor.redact(path);
                    g.paths.push_back(path);
                }
            }
            // A bare path would run on through a space into the quoted one.
            if (last && bare == 0 && random() % 2 == 0) {
                const char* openers[] = {"'", "\"", "`", "(", "[", "{", "<"};
                const char* closersOf[] = {"'", "\"", "`", ")", "]", "}", ">"};
                const size_t kind = random() % 7;
                const std::vector<std::string> names = randomNames(random, !knownPaths);
                const std::string path = joined(names);
                // The closing quote counts only before the line's end or certain punctuation; both
                // the bare end and a full stop are tried.
                const std::string tail = random() % 2 ? "." : "";
                g.text += openers[kind] + path + closersOf[kind] + tail;
                g.expected += openers[kind] + redactor.redact(path) + closersOf[kind] + tail;
                g.paths.push_back(path);
            }
        }
    }
    return g;
}

bool isToken(std::string_view text) {
    return text.size() == 8 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isTokenOrClearName(std::string_view part, bool first) {
    if (isToken(part)) return true;
    if (!first) return false;
    for (std::string_view clear : PathRedactor::macOSNamesInClear())
        if (part == clear) return true;
    return false;
}

} // namespace

TEST(PathRedactor, RandomPathsKeepTheirShapeAndLoseTheirNames) {
    std::mt19937 random(4106);
    const PathRedactor redactor = macOS();
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::string> names = randomNames(random, false);
        // Gives some paths a first name that may stay in the clear; the index needs at least five
        // names in the list.
        if (random() % 4 == 0) names.front() = std::string(PathRedactor::macOSNamesInClear()[random() % 5]);
        if (random() % 4 == 0) names.insert(names.begin(), {"Users", "ann"});
        std::string path = joined(names);
        if (random() % 3 == 0) path += "/";
        const std::string out = redactor.redact(path);
        ASSERT_EQ(out.find('Q'), std::string::npos) << path;
        // "~", "~/", "/" or a prefix and the parts, each a token or a first name kept in the clear.
        const bool inHome = out.starts_with("~");
        std::string_view rest(out);
        rest.remove_prefix(inHome ? 1 : 0);
        if (rest.starts_with('/')) rest.remove_prefix(1);
        if (rest.ends_with('/')) rest.remove_suffix(1);
        size_t parts = 0;
        // Running while at <= rest.size() makes the loop visit an empty part after a stray slash,
        // which then fails as no token. The min() turns "no more slashes" into the end of the
        // text.
        for (size_t at = 0; !rest.empty() && at <= rest.size(); ++parts) {
            const size_t slash = std::min(rest.find('/', at), rest.size());
            ASSERT_TRUE(isTokenOrClearName(rest.substr(at, slash - at), parts == 0 && !inHome)) << out;
            at = slash + 1;
        }
        // "~" stands for the two names "Users" and "ann": three names ending in x give "~/" and
        // one token, and 1 + 2 = 3.
        EXPECT_EQ(parts + (inHome ? 2 : 0), names.size()) << path;
    }
}

TEST(PathRedactor, RandomTextsHideEveryName) {
    std::mt19937 random(4107);
    const PathRedactor redactor = macOS();
    for (int round = 0; round < 3000; ++round) {
        const GeneratedText g = randomText(random, redactor, false);
        const std::string out = redactor.redactPaths(g.text);
        ASSERT_EQ(out, g.expected) << g.text;
        // The expected text was built with redact() too, so a name leaked there would pass the
        // comparison above. This check catches it.
        ASSERT_EQ(out.find('Q'), std::string::npos) << g.text;
    }
}

TEST(PathRedactor, RandomTextsWithKnownPathsHideEveryName) {
    std::mt19937 random(4108);
    const PathRedactor redactor = macOS();
    for (int round = 0; round < 3000; ++round) {
        // These names may hold ": ", line breaks and raw bytes at which the walk would stop, so
        // the result depends on g.paths being passed below.
        const GeneratedText g = randomText(random, redactor, true);
        const std::string out = redactor.redactPaths(g.text, g.paths);
        ASSERT_EQ(out, g.expected) << g.text;
        ASSERT_EQ(out.find('Q'), std::string::npos) << g.text;
    }
}

TEST(PathRedactor, OneNameGivesOneTokenUnderOneSaltAndAnotherUnderAnother) {
    std::mt19937 random(17);
    const PathRedactor first("/Users/ann", "one");
    const PathRedactor again("/Users/ann", "one");
    const PathRedactor other("/Users/ann", "two");
    for (int round = 0; round < 2000; ++round) {
        const std::string name = randomName(random, true);
        // Skips "/", 8 digits and "/", which is 10 characters. In the next line "at " and two such
        // components come first: 3 + 9 + 9 + 1 = 22. The offsets hold only while x, y and z are
        // hashed and not kept in the clear.
        const std::string a = first.redact("/x/" + name).substr(10);
        const std::string b = again.redactPaths("at /y/z/" + name, std::vector<std::string>{"/y/z/" + name}).substr(22);
        const std::string c = other.redact("/x/" + name).substr(10);
        ASSERT_TRUE(isToken(a)) << a;
        EXPECT_EQ(a, b);
        EXPECT_NE(a, c);
    }
}

TEST(PathRedactor, ALongLineFullOfQuotesEndsEachPathAtTheLastClosingQuote) {
    std::string text;
    // About 140,000 bytes on a single line. Each of these closing quotes is followed by a space
    // and so does not end the path; only the last one, before the full stop, does. The text
    // between two slashes, "b' '", therefore becomes one name.
    for (int i = 0; i < 20000; ++i) text += "'/a/b' ";
    text += "'/c'.";
    const std::string out = macOS().redactPaths(text);
    // One run: from the first "/" to the last qualifying quote.
    EXPECT_TRUE(out.starts_with("'/" + token("a") + "/" + token("b' '")));
    EXPECT_TRUE(out.ends_with("/" + token("c") + "'."));
}
