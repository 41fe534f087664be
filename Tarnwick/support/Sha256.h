#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Tarnwick {

// SHA-256 over OpenSSL's EVP interface: the saved-scan file names, the redactor's tokens and the
// content hasher all digest through this one type.
class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::span<const std::byte> bytes);
    void update(std::string_view bytes);
    // The digest of everything given since construction or the last reset; the object starts over.
    Digest finish();
    void reset();

    static Digest digest(std::string_view bytes);
    // Lower-case hexadecimal, two digits a byte.
    static std::string hex(std::span<const uint8_t> bytes);

private:
    struct Context;
    std::unique_ptr<Context> context;
};

} // namespace Tarnwick
