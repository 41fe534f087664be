/*
 * Turns the digest's bytes into text through the SHA-256 helper.
 */
#include "Tarnwick/duplicates/ContentDigest.h"

#include "Tarnwick/support/Sha256.h"

namespace Tarnwick {

std::string ContentDigest::hex() const { return Sha256::hex(bytes); }

} // namespace Tarnwick
