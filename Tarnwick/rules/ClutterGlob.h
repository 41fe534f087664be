#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwick {

// A compiled path pattern of a clutter rule. "/" separates components, a leading "~" stands for
// the home folder, "**" for any number of components, "*" for any text inside one component, and
// the first {a,b} group of a component for alternatives. No other character is special.
struct ClutterGlob {
    struct Part {
        enum class Kind : uint8_t { component, home, anyDepth };

        Kind kind = Kind::component;
        // Component only: the alternatives as written, each split at "*" with empty pieces kept.
        // One piece is a literal name; several pieces have a "*" between each two neighbours.
        std::vector<std::vector<std::string>> alternatives;
        // The same in canonical form, which matching compares; filled by component().
        std::vector<std::vector<std::string>> canonicalAlternatives;

        static Part home() { return {Kind::home, {}, {}}; }
        static Part anyDepth() { return {Kind::anyDepth, {}, {}}; }
        static Part component(std::vector<std::vector<std::string>> alternatives);

        // A component whose alternatives are all literal names.
        bool isLiteralComponent() const;
        // Whether some alternative accepts the name (text compared by canonical equivalence).
        bool accepts(std::string_view name) const;
        // The same, for a name already in canonical form.
        bool acceptsCanonical(std::string_view canonicalName) const;

        bool operator==(const Part& other) const { return kind == other.kind && alternatives == other.alternatives; }
    };

    std::vector<Part> pieces;

    // Every text compiles; an empty pattern gives a glob with no parts, which matches only "/".
    static ClutterGlob compile(std::string_view pattern);

    // The alternatives of one component: its first {…} group expanded, at least one.
    static std::vector<std::string> expandBraces(std::string_view component);

    // Whether the glob matches the whole path given as components (empty ones dropped).
    bool matches(const std::vector<std::string>& components, const std::vector<std::string>& homeComponents) const;
    // The same, for components and home components already in canonical form.
    bool matchesCanonical(std::span<const std::string> components, std::span<const std::string> homeComponents) const;
    bool matchesCanonical(std::span<const std::string_view> components,
                          std::span<const std::string> homeComponents) const;

    // The literal folder path every matching path begins with, ending in "/", or nothing.
    std::optional<std::string> literalPrefix(std::string_view home) const;

    bool hasAnyDepth() const;

    bool operator==(const ClutterGlob& other) const { return pieces == other.pieces; }
};

// The non-empty components of a path, in order.
std::vector<std::string> clutterPathComponents(std::string_view path);
// The last non-empty component of a path; empty for "/" and "".
std::string_view clutterLastComponent(std::string_view path);

} // namespace Tarnwick
