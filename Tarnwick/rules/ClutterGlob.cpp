#include "Tarnwick/rules/ClutterGlob.h"

#include <algorithm>

#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

namespace {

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
    std::string_view rest = name.substr(pieces.front().size());
    for (size_t k = 1; k + 1 < pieces.size(); ++k) {
        if (pieces[k].empty()) continue;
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

// Matches what is left of the parts against what is left of the components. Each "**" tries every
// split, so answers are remembered per (part, component) position: the work stays proportional to
// parts × components however many "**" a pattern holds.
class GlobMatch {
public:
    GlobMatch(const std::vector<ClutterGlob::Part>& parts, std::span<const std::string> components,
              std::span<const std::string> home, bool remember)
        : parts_(parts), components_(components), home_(home) {
        if (remember) memo_.assign((parts.size() + 1) * (components.size() + 1), unknown);
    }

    bool from(size_t part, size_t component) {
        if (memo_.empty()) return compute(part, component);
        uint8_t& slot = memo_[part * (components_.size() + 1) + component];
        if (slot == unknown) slot = compute(part, component) ? yes : no;
        return slot == yes;
    }

private:
    static constexpr uint8_t unknown = 0, no = 1, yes = 2;

    bool compute(size_t part, size_t component) {
        const size_t left = components_.size() - component;
        if (part == parts_.size()) return left == 0;
        const ClutterGlob::Part& next = parts_[part];
        switch (next.kind) {
        case ClutterGlob::Part::Kind::home:
            if (home_.empty() || left < home_.size()) return false;
            if (!std::equal(home_.begin(), home_.end(), components_.begin() + long(component))) return false;
            return from(part + 1, component + home_.size());
        case ClutterGlob::Part::Kind::anyDepth:
            for (size_t skip = 0; skip <= left; ++skip)
                if (from(part + 1, component + skip)) return true;
            return false;
        case ClutterGlob::Part::Kind::component:
            return left > 0 && next.acceptsCanonical(components_[component]) && from(part + 1, component + 1);
        }
        return false;
    }

    const std::vector<ClutterGlob::Part>& parts_;
    std::span<const std::string> components_;
    std::span<const std::string> home_;
    std::vector<uint8_t> memo_;
};

} // namespace

ClutterGlob::Part ClutterGlob::Part::component(std::vector<std::vector<std::string>> alternatives) {
    Part part{Kind::component, std::move(alternatives), {}};
    for (const auto& pieces : part.alternatives) {
        auto& canonical = part.canonicalAlternatives.emplace_back();
        for (const std::string& piece : pieces) canonical.push_back(text::canonicalForm(piece));
    }
    return part;
}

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
        if (k == 0 && component == "~") {
            glob.pieces.push_back(Part::home());
        } else if (component == "**") {
            glob.pieces.push_back(Part::anyDepth());
        } else {
            std::vector<std::vector<std::string>> alternatives;
            for (const std::string& alternative : expandBraces(component)) alternatives.push_back(splitAtStars(alternative));
            glob.pieces.push_back(Part::component(std::move(alternatives)));
        }
    }
    return glob;
}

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

bool ClutterGlob::matches(const std::vector<std::string>& components, const std::vector<std::string>& homeComponents) const {
    return matchesCanonical(canonicalComponents(components), canonicalComponents(homeComponents));
}

bool ClutterGlob::matchesCanonical(std::span<const std::string> components, std::span<const std::string> homeComponents) const {
    return GlobMatch(pieces, components, homeComponents, hasAnyDepth()).from(0, 0);
}

std::optional<std::string> ClutterGlob::literalPrefix(std::string_view home) const {
    std::string prefix;
    size_t lengthBeforeLast = 0; // the prefix without the last literal part taken
    size_t taken = 0;
    for (; taken + 1 < pieces.size(); ++taken) {
        const Part& part = pieces[taken];
        if (part.kind == Part::Kind::home) {
            lengthBeforeLast = prefix.size();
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

} // namespace Tarnwick
