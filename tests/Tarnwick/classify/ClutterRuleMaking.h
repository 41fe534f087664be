#pragma once

#include <optional>
#include <string>

#include "Tarnwick/rules/ClutterRule.h"

namespace Tarnwick::testing {

// A clutter rule named after its id, matching `pattern` on `target`, needing `sibling` when given.
inline ClutterRule clutterRule(std::string id, RuleTarget target, std::string pattern,
                               std::optional<std::string> sibling = {}) {
    ClutterRule made;
    made.id = id;
    made.name = std::move(id);
    made.target = target;
    made.pattern = std::move(pattern);
    made.requiresSibling = std::move(sibling);
    return made;
}

} // namespace Tarnwick::testing
