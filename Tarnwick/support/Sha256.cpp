/*
 * Wraps an OpenSSL digest context that is kept ready for input: the constructor, finish() and
 * reset() all run begin(), so one object can hash many messages in turn. begin() throws when the
 * context or the algorithm cannot be had. digest() is the one-shot path through a temporary
 * object.
 */
#include "Tarnwick/support/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Tarnwick {

struct Sha256::Context {
    EVP_MD_CTX* handle = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(handle); }
};

namespace {

// Fetched once: naming the digest at every start looks it up again in the library's shared,
// locked method store, which the duplicate search's readers then wait for.
const EVP_MD* sha256Method() {
    // Initialised once even when threads race here, and kept for the life of the process; a failed
    // fetch stays null, and begin() then throws each time.
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return method;
}

void begin(EVP_MD_CTX* handle) {
    const EVP_MD* method = sha256Method();
    if (!handle || !method || EVP_DigestInit_ex2(handle, method, nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

} // namespace

Sha256::Sha256() : context(std::make_unique<Context>()) { begin(context->handle); }
// Defined here because unique_ptr needs the complete Context to delete it.
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::span<const std::byte> bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(context->handle, bytes.data(), bytes.size());
}

void Sha256::update(std::string_view bytes) { update(std::as_bytes(std::span(bytes.data(), bytes.size()))); }

Sha256::Digest Sha256::finish() {
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context->handle, digest.data(), &length);
    // A finalised context takes no more input until it is initialised again.
    begin(context->handle);
    return digest;
}

void Sha256::reset() { begin(context->handle); }

Sha256::Digest Sha256::digest(std::string_view bytes) {
    Sha256 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

std::string Sha256::hex(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

} // namespace Tarnwick
