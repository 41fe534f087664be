/*
 * Answers every clone lookup with an absent value, using neither argument.
 */
#include "Tarnwick/platform/CloneIdentity.h"

namespace Tarnwick {

std::optional<uint64_t> fullCloneIdentity(int32_t, const std::string&) { return std::nullopt; }

} // namespace Tarnwick
