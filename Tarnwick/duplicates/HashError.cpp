/*
 * Turns a digest failure into short text; only the unreadable kind adds the system's reason,
 * looked up from its errno value.
 */
#include "Tarnwick/duplicates/HashError.h"

#include <cstring>

namespace Tarnwick {

std::string HashError::description() const {
    switch (kind) {
    case Kind::unreadable: return "unreadable (" + std::string(std::strerror(errorNumber)) + ")";
    case Kind::unstable: return "unstable";
    case Kind::notLocal: return "not local";
    case Kind::cancelled: return "cancelled";
    }
    return "unknown";
}

} // namespace Tarnwick
