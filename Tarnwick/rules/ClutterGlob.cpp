/*
 * Compiles path patterns into parts and matches them against paths already cut into components.
 * Compiling cuts the pattern at slashes, expands braces, splits at stars and keeps each name in
 * canonical form too. Matching compares canonical text, so the path and the home folder must come
 * in that form or go through matches, which converts them. A pattern without "**" is matched in
 * one straight walk, the others through a table row. The same parts also give the folder that all
 * matches lie under.
 */
#include "Tarnwick/rules/ClutterGlob.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

namespace {

// A text with n stars gives n + 1 pieces, empty ones included: "*.log" gives "" and ".log", and
// "a*" gives "a" and "". The empty pieces must stay, because one piece alone means a literal name.
std::vector<std::string> splitAtStars(std::string_view alternative) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t star = alternative.find('*'); star != std::string_view::npos; star = alternative.find('*', start)) {
        pieces.emplace_back(alternative.substr(start, star - start));
        start = star + 1;
    }
    pieces.emplace_back(alternative.substr(start));
    return pieces;
}

// Pieces never overlap: the first must begin the name, the last end what is left, and each middle
// piece is taken at its first occurrence after the previous one.
bool acceptsPieces(const std::vector<std::string>& pieces, std::string_view name) {
    if (pieces.size() == 1) return name == pieces.front();
    if (!name.starts_with(pieces.front())) return false;
    // The first piece is cut off before the end is tested, so "ab*ba" refuses "aba": only "a" is
    // left, which does not end in "ba".
    std::string_view rest = name.substr(pieces.front().size());
    for (size_t k = 1; k + 1 < pieces.size(); ++k) {
        if (pieces[k].empty()) continue;
        // The earliest occurrence leaves the most text for the later pieces, so no later choice
        // could succeed where this one fails.
        const size_t at = rest.find(pieces[k]);
        if (at == std::string_view::npos) return false;
        rest.remove_prefix(at + pieces[k].size());
    }
    return rest.ends_with(pieces.back());
}

std::vector<std::string> canonicalComponents(const std::vector<std::string>& components) {
    std::vector<std::string> result;
    result.reserve(components.size());
    for (const std::string& component : components) result.push_back(text::canonicalForm(component));
    return result;
}

// An empty home matches nowhere, so a pattern with "~" then matches nothing. The length test must
// come before std::equal, which would otherwise read past the last component.
template <typename Component>
bool homeAt(std::span<const Component> components, size_t at, std::span<const std::string> home) {
    return !home.empty() && at + home.size() <= components.size() &&
           std::equal(home.begin(), home.end(), components.begin() + long(at));
}

// Without "**" a pattern consumes the path part by part, with no choice to make.
template <typename Component>
bool matchStraight(const std::vector<ClutterGlob::Part>& parts, std::span<const Component> components,
                   std::span<const std::string> home) {
    size_t at = 0;
    for (const ClutterGlob::Part& part : parts) {
        if (part.kind == ClutterGlob::Part::Kind::home) {
            if (!homeAt(components, at, home)) return false;
            at += home.size();
        } else {
            if (at == components.size() || !part.acceptsCanonical(components[at])) return false;
            ++at;
        }
    }
    // Components left over mean that only a folder above the item was matched, and that is not a
    // match.
    return at == components.size();
}

// With "**" every split would be tried, exponentially often with several of them. Instead the
// answer for each (part, component) position is worked out once, from the last part backwards, in
// one row: row[j] tells whether the parts from the current one on match the components from j on.
// A "**" either matches nothing or one more component, so the work is parts × components.
template <typename Component>
bool matchRemembering(const std::vector<ClutterGlob::Part>& parts, std::span<const Component> components,
                      std::span<const std::string> home) {
    const size_t n = components.size();
    // Paths are rarely deep; the row of a usual one lives on the stack.
    std::array<uint8_t, 128> shortRow{};
    std::vector<uint8_t> longRow;
    // The row needs n + 1 slots, so 127 components still fit the array and 128 go to the vector.
    if (n >= shortRow.size()) longRow.assign(n + 1, 0);
    const std::span<uint8_t> row =
        n < shortRow.size() ? std::span<uint8_t>(shortRow).first(n + 1) : std::span<uint8_t>(longRow);
    // With no parts left, only the end of the path matches; the other slots start at 0.
    row[n] = 1;
    for (size_t i = parts.size(); i-- > 0;) {
        const ClutterGlob::Part& part = parts[i];
        switch (part.kind) {
        case ClutterGlob::Part::Kind::anyDepth:
            // Runs backwards so that row[j + 1] already holds this part's own answer, which lets
            // "**" take one more component again and again.
            for (size_t j = n; j-- > 0;) row[j] = row[j] || row[j + 1];
            break;
        case ClutterGlob::Part::Kind::component:
            for (size_t j = 0; j < n; ++j) row[j] = row[j + 1] && part.acceptsCanonical(components[j]);
            row[n] = 0;
            break;
        case ClutterGlob::Part::Kind::home:
            // A true homeAt means home is not empty and fits, so the slot read is in range and,
            // being further on, not yet overwritten.
            for (size_t j = 0; j <= n; ++j) row[j] = homeAt(components, j, home) && row[j + home.size()];
            break;
        }
    }
    return row[0] != 0;
}

// A "**" part must not reach matchStraight: it has no alternatives, so it would refuse every name
// there.
template <typename Component>
bool matchParts(const ClutterGlob& glob, std::span<const Component> components, std::span<const std::string> home) {
    return glob.hasAnyDepth() ? matchRemembering(glob.pieces, components, home)
                              : matchStraight(glob.pieces, components, home);
}

} // namespace

// Build component parts here rather than by hand: matching reads only canonicalAlternatives, and a
// part without them accepts no name.
ClutterGlob::Part ClutterGlob::Part::component(std::vector<std::vector<std::string>> alternatives) {
    Part part{Kind::component, std::move(alternatives), {}};
    for (const auto& pieces : part.alternatives) {
        auto& canonical = part.canonicalAlternatives.emplace_back();
        for (const std::string& piece : pieces) canonical.push_back(text::canonicalForm(piece));
    }
    return part;
}

// One alternative with a star is enough for a no, as in {build,*.o}.
bool ClutterGlob::Part::isLiteralComponent() const {
    return kind == Kind::component &&
           std::ranges::all_of(alternatives, [](const auto& pieces) { return pieces.size() == 1; });
}

bool ClutterGlob::Part::accepts(std::string_view name) const { return acceptsCanonical(text::canonicalForm(name)); }

bool ClutterGlob::Part::acceptsCanonical(std::string_view canonicalName) const {
    // The first alternative that accepts decides; what follows does not depend on which one it was.
    return std::ranges::any_of(canonicalAlternatives,
                               [&](const auto& pieces) { return acceptsPieces(pieces, canonicalName); });
}

ClutterGlob ClutterGlob::compile(std::string_view pattern) {
    ClutterGlob glob;
    const std::vector<std::string> components = clutterPathComponents(pattern);
    for (size_t k = 0; k < components.size(); ++k) {
        const std::string& component = components[k];
        // Further along the path "~" is an ordinary name, and so is a first component such as
        // "~x".
        if (k == 0 && component == "~") {
            glob.pieces.push_back(Part::home());
        } else if (component == "**") {
            glob.pieces.push_back(Part::anyDepth());
        } else {
            std::vector<std::vector<std::string>> alternatives;
            // Braces are expanded before stars are split, so a star may stand inside a group.
            // Slashes were cut even earlier, so a group cannot reach across one.
            for (const std::string& alternative : expandBraces(component)) alternatives.push_back(splitAtStars(alternative));
            glob.pieces.push_back(Part::component(std::move(alternatives)));
        }
    }
    return glob;
}

// "x{,.bak}" gives "x" and ".bak" after "x", that is "x.bak". A second group stays plain text, so
// "{a,b}{c,d}" gives "a{c,d}" and "b{c,d}", and a brace that is never closed is plain text too.
std::vector<std::string> ClutterGlob::expandBraces(std::string_view component) {
    const size_t open = component.find('{');
    if (open == std::string_view::npos) return {std::string(component)};
    const size_t close = component.find('}', open + 1);
    if (close == std::string_view::npos) return {std::string(component)};

    const std::string_view before = component.substr(0, open);
    const std::string_view after = component.substr(close + 1);
    const std::string_view group = component.substr(open + 1, close - open - 1);
    std::vector<std::string> result;
    size_t start = 0;
    while (true) {
        const size_t comma = group.find(',', start);
        const std::string_view part = group.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        result.push_back(std::string(before).append(part).append(after));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return result;
}

// Both lists are converted on every call; a caller with many patterns for one path can convert
// once and use matchesCanonical.
bool ClutterGlob::matches(const std::vector<std::string>& components, const std::vector<std::string>& homeComponents) const {
    return matchesCanonical(canonicalComponents(components), canonicalComponents(homeComponents));
}

bool ClutterGlob::matchesCanonical(std::span<const std::string> components, std::span<const std::string> homeComponents) const {
    return matchParts(*this, components, homeComponents);
}

bool ClutterGlob::matchesCanonical(std::span<const std::string_view> components,
                                   std::span<const std::string> homeComponents) const {
    return matchParts(*this, components, homeComponents);
}

std::optional<std::string> ClutterGlob::literalPrefix(std::string_view home) const {
    std::string prefix;
    size_t lengthBeforeLast = 0; // the prefix without the last literal part taken
    size_t taken = 0;
    // The last part is never taken, since it names the matched item and not a folder above it.
    // Adding 1 on the left also keeps an empty list from wrapping around.
    for (; taken + 1 < pieces.size(); ++taken) {
        const Part& part = pieces[taken];
        if (part.kind == Part::Kind::home) {
            lengthBeforeLast = prefix.size();
            // For "/" the prefix stays empty, so that the next part gives "/x" and not "//x".
            if (home != "/") prefix = std::string(home);
        } else if (part.kind == Part::Kind::component && part.alternatives.size() == 1 &&
                   part.alternatives.front().size() == 1) {
            lengthBeforeLast = prefix.size();
            prefix += "/" + part.alternatives.front().front();
        } else {
            break;
        }
    }
    // When everything after the literal parts is "**", the shortest match ends at the last literal
    // part itself (~/Library/Caches/** matches ~/Library/Caches), so the prefix must stop before it.
    const bool restMayBeEmpty = std::all_of(pieces.begin() + long(taken), pieces.end(),
                                            [](const Part& part) { return part.kind == Part::Kind::anyDepth; });
    if (restMayBeEmpty && taken > 0) prefix.resize(lengthBeforeLast);
    if (prefix.empty()) return std::nullopt;
    return prefix + "/";
}

bool ClutterGlob::hasAnyDepth() const {
    return std::ranges::any_of(pieces, [](const Part& part) { return part.kind == Part::Kind::anyDepth; });
}

// "/a//b/" gives "a" and "b". The leading slash leaves no trace, so "/a" and "a" give the same
// components.
std::vector<std::string> clutterPathComponents(std::string_view path) {
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) components.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return components;
}

// The result is a view into the given path and must not outlive its text. "/a/b//" gives "b".
std::string_view clutterLastComponent(std::string_view path) {
    while (path.ends_with('/')) path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace Tarnwick
