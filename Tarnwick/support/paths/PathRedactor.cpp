#include "Tarnwick/support/paths/PathRedactor.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "Tarnwick/support/Sha256.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

constexpr std::array<std::string_view, 5> macOSNames{"System", "Library", "Applications", "Users", "Volumes"};
constexpr std::array<std::string_view, 10> linuxNames{"home", "media", "mnt", "usr", "var",
                                                      "opt",  "tmp",   "run", "srv", "etc"};

constexpr size_t none = std::string_view::npos;

enum AsciiClass : uint8_t {
    word = 1,          // letters, digits, "." and "_"
    trailingPunct = 2, // what may follow a path's end up to the end of its line
    runStop = 4,       // where a run may end before its closer: line breaks, space, ":"
};

constexpr std::array<uint8_t, 256> asciiClasses = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[c] |= word;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] |= word;
    for (int c = '0'; c <= '9'; ++c) table[c] |= word;
    table['.'] |= word;
    table['_'] |= word;
    for (char c : std::string_view(".,;:!?)]}>\"'`")) table[static_cast<uint8_t>(c)] |= trailingPunct;
    for (char c : std::string_view("\n\r :")) table[static_cast<uint8_t>(c)] |= runStop;
    return table;
}();

bool has(char c, AsciiClass which) { return (asciiClasses[static_cast<uint8_t>(c)] & which) != 0; }

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

bool isWordScalar(int32_t scalar) {
    if (scalar < 0) return false; // an ill-formed sequence stands for one non-word scalar
    if (scalar < 0x80) return (asciiClasses[scalar] & word) != 0;
    return u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isContinuationByte(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// Whether the scalar that ends just before `at` (> 0) is a word character. A sequence never
// starts on a continuation byte, so the scalar starts at the nearest other byte at most 4 back.
bool wordBefore(std::string_view text, size_t at) {
    const char last = text[at - 1];
    if (static_cast<uint8_t>(last) < 0x80) return has(last, word);
    size_t start = at - 1;
    while (start > 0 && at - start < 4 && isContinuationByte(text[start])) --start;
    size_t length = 0;
    const int32_t scalar = Tarnwick::text::decodeScalar(text, start, length);
    return start + length == at && isWordScalar(scalar);
}

// The closing character of a run that follows `before`, or 0.
char closerAfter(char before) {
    switch (before) {
    case '"': return '"';
    case '\'': return '\'';
    case '`': return '`';
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return 0;
    }
}

constexpr std::string_view closers = "\"'`)]}>";

// An ill-formed sequence counts as one scalar.
size_t scalarCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0, length = 0; at < text.size(); at += length, ++count) {
        length = 1;
        if (static_cast<uint8_t>(text[at]) >= 0x80) Tarnwick::text::decodeScalar(text, at, length);
    }
    return count;
}

// The line a run lies on, worked out once per line however many runs start on it: where it ends,
// where its closing punctuation begins, and for each closer the last position that may end a run.
// Finding that last closer once per line keeps a long line full of quotes linear.
class LineFacts {
public:
    explicit LineFacts(std::string_view text) : text(text) {}

    // Makes the facts those of the line holding `at`; the walk only moves forward.
    void moveTo(size_t at) {
        if (at < end) return;
        // memchr twice, the second search bounded by the first: each line is searched once.
        const size_t feed = std::min(text.find('\n', at), text.size());
        const size_t ret = text.substr(0, feed).find('\r', at);
        end = std::min(ret, feed);
        punctStart = end;
        while (punctStart > at && has(text[punctStart - 1], trailingPunct)) --punctStart;
        from = at;
        lastCloser.fill(unknown);
    }

    bool onlyClosingPunctFrom(size_t at) const { return at >= punctStart; }

    // The last position on the line after `from` holding `closer` where a run may end.
    size_t lastClosing(char closer) {
        size_t& last = lastCloser[closers.find(closer)];
        if (last != unknown) return last;
        last = none;
        for (size_t j = end; j > from + 1; --j)
            if (text[j - 1] == closer && mayEndRun(j - 1)) {
                last = j - 1;
                break;
            }
        return last;
    }

private:
    static constexpr size_t unknown = none - 1;

    // Only closing punctuation after it, or ":" that ends the text or is followed by a space.
    bool mayEndRun(size_t j) const {
        if (onlyClosingPunctFrom(j + 1)) return true;
        return text[j + 1] == ':' && (j + 2 == text.size() || text[j + 2] == ' ');
    }

    std::string_view text;
    size_t end = 0;
    size_t from = 0;
    size_t punctStart = 0;
    std::array<size_t, 7> lastCloser{};
};

// The next "/" or "~" from a position, each found with memchr and remembered until the walk passes
// it, so that the text is searched once for each.
class PathStarts {
public:
    explicit PathStarts(std::string_view text) : text(text) {}

    size_t next(size_t from) {
        if (slash == unknown || slash < from) slash = std::min(text.find('/', from), text.size());
        if (tilde == unknown || tilde < from) tilde = std::min(text.find('~', from), text.size());
        return std::min(slash, tilde);
    }

private:
    static constexpr size_t unknown = none;
    std::string_view text;
    size_t slash = unknown;
    size_t tilde = unknown;
};

// A space followed by "(", digits, ")" and nothing but closing punctuation: a count after a path.
bool countFollows(std::string_view text, size_t space, const LineFacts& line) {
    size_t j = space + 1;
    if (j >= text.size() || text[j] != '(') return false;
    const size_t digits = ++j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    return j > digits && j < text.size() && text[j] == ')' && line.onlyClosingPunctFrom(j + 1);
}

bool newPathFollows(std::string_view text, size_t space) {
    const std::string_view rest = text.substr(space + 1);
    return rest.starts_with('/') || rest.starts_with("~/");
}

// Where a run that starts with the "/" at `start` ends.
size_t runEnd(std::string_view text, size_t start, char closer, LineFacts& line) {
    const size_t n = text.size();
    size_t closing = none;
    if (closer) {
        line.moveTo(start);
        closing = line.lastClosing(closer);
    }
    // A qualifying closer before the run cannot end it.
    if (closing != none && closing <= start) closing = none;
    const size_t limit = std::min(closing, n);
    for (size_t j = start + 1; j < limit; ++j) {
        const char c = text[j];
        if (!has(c, runStop)) continue;
        if (isLineBreak(c)) return j;
        if (c == ':') {
            if (j + 1 == n || text[j + 1] == ' ') return j;
            continue;
        }
        if (j == start + 1 || newPathFollows(text, j)) return j;
        line.moveTo(start);
        if (countFollows(text, j, line)) return j;
    }
    return limit;
}

} // namespace

// The state of one call: the output and a reused digest.
class PathRedactor::Writer {
public:
    Writer(const PathRedactor& redactor, size_t expected) : redactor(redactor) { out.reserve(expected + expected / 8 + 16); }

    std::string take() { return std::move(out); }

    void writePath(std::string_view path, bool homeRelative) {
        const std::optional<size_t> home = homeRelative ? std::nullopt : afterHome(path);
        const bool inHome = homeRelative || home;
        size_t at = home.value_or(0);
        size_t probe = at;
        const bool componentsRemain = !nextComponent(path, probe).empty();
        if (homeRelative || (home && componentsRemain)) out += "~/";
        else out += home ? "~" : "/";

        bool first = true;
        for (std::string_view component = nextComponent(path, at); !component.empty();
             component = nextComponent(path, at)) {
            if (!first) out.push_back('/');
            if (first && !inHome && redactor.isNameInClear(component)) out += component;
            else token(component);
            first = false;
        }
        const bool anyComponent = home || !first;
        if (anyComponent && path.ends_with('/')) out.push_back('/');
    }

    // The general walk over free text.
    void writeText(std::string_view text) {
        LineFacts line(text);
        PathStarts starts(text);
        size_t copied = 0;
        for (size_t i = starts.next(0); i < text.size(); i = starts.next(i + 1)) {
            const char c = text[i];
            if (c == '~' && (i + 1 == text.size() || text[i + 1] != '/')) continue;
            if (i > 0 && wordBefore(text, i)) continue;
            const bool homeRelative = c == '~';
            const size_t start = homeRelative ? i + 1 : i;
            const size_t end = runEnd(text, start, i > 0 ? closerAfter(text[i - 1]) : 0, line);
            out.append(text.substr(copied, i - copied));
            writePath(text.substr(start, end - start), homeRelative);
            copied = end;
            i = end - 1;
        }
        out.append(text.substr(copied));
    }

    void writeTextWithKnownPaths(std::string_view text, const std::vector<std::string_view>& known) {
        size_t pending = 0;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '/' && (i == 0 || !wordBefore(text, i))) {
                const std::string_view rest = text.substr(i);
                const auto match = std::find_if(known.begin(), known.end(),
                                                [&](std::string_view path) { return rest.starts_with(path); });
                if (match != known.end()) {
                    writeText(text.substr(pending, i - pending));
                    writePath(*match, false);
                    i += match->size();
                    pending = i;
                    continue;
                }
            }
            ++i;
        }
        writeText(text.substr(pending));
    }

private:
    // Where the components below the home folder begin, when the path begins with all of its
    // components; nothing otherwise, and always nothing for a home of "/".
    std::optional<size_t> afterHome(std::string_view path) const {
        if (redactor.home.empty()) return std::nullopt;
        size_t at = 0;
        for (const std::string& component : redactor.home) {
            const std::string_view next = nextComponent(path, at);
            if (next.empty() || !Tarnwick::text::canonicallyEqual(next, component)) return std::nullopt;
        }
        return at;
    }

    // The next non-empty component from `at`, which moves past it; empty when none is left.
    static std::string_view nextComponent(std::string_view path, size_t& at) {
        while (at < path.size() && path[at] == '/') ++at;
        const size_t start = at;
        at = std::min(path.find('/', at), path.size());
        return path.substr(start, at - start);
    }

    void token(std::string_view name) {
        hasher.update(redactor.salt);
        hasher.update(name);
        static constexpr char digits[] = "0123456789abcdef";
        const Sha256::Digest digest = hasher.finish();
        for (size_t i = 0; i < 4; ++i) {
            out.push_back(digits[digest[i] >> 4]);
            out.push_back(digits[digest[i] & 0x0F]);
        }
    }

    const PathRedactor& redactor;
    std::string out;
    Sha256 hasher;
};

PathRedactor::PathRedactor(std::string_view home, std::string_view salt, std::span<const std::string_view> namesInClear)
    : salt(salt), namesInClear(namesInClear.begin(), namesInClear.end()) {
    for (size_t at = 0; at < home.size();) {
        const size_t slash = std::min(home.find('/', at), home.size());
        if (slash > at) this->home.emplace_back(home.substr(at, slash - at));
        at = slash + 1;
    }
}

bool PathRedactor::isNameInClear(std::string_view name) const {
    return std::find(namesInClear.begin(), namesInClear.end(), name) != namesInClear.end();
}

std::string PathRedactor::redact(std::string_view path) const {
    Writer writer(*this, path.size());
    writer.writePath(path, false);
    return writer.take();
}

std::string PathRedactor::redactPaths(std::string_view text) const {
    Writer writer(*this, text.size());
    writer.writeText(text);
    return writer.take();
}

std::string PathRedactor::redactPaths(std::string_view text, std::span<const std::string> knownPaths) const {
    std::vector<std::string_view> known;
    for (const std::string& path : knownPaths)
        if (path.size() > 1 && path.front() == '/') known.emplace_back(path);
    if (known.empty()) return redactPaths(text);
    std::sort(known.begin(), known.end());
    known.erase(std::unique(known.begin(), known.end()), known.end());
    // Longest first; of equal lengths the one with more bytes, so that a path never loses to a
    // prefix of itself.
    std::vector<std::pair<size_t, std::string_view>> byLength;
    for (std::string_view path : known) byLength.emplace_back(scalarCount(path), path);
    std::sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.size() > b.second.size();
    });
    for (size_t i = 0; i < known.size(); ++i) known[i] = byLength[i].second;
    Writer writer(*this, text.size());
    writer.writeTextWithKnownPaths(text, known);
    return writer.take();
}

std::span<const std::string_view> PathRedactor::macOSNamesInClear() { return macOSNames; }
std::span<const std::string_view> PathRedactor::linuxNamesInClear() { return linuxNames; }

} // namespace Tarnwick
