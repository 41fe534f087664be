#pragma once

#include <cstdint>
#include <string>

namespace Tarnwick {

// Why a JSON document could not be read. Descriptions are shown to nobody but are kept exact,
// since callers and tests compare them.
struct JsonError {
    enum class Kind : uint8_t { typeMismatch, keyNotFound, dataCorrupted };

    Kind kind = Kind::dataCorrupted;
    std::string description;

    static JsonError typeMismatch(std::string description) { return {Kind::typeMismatch, std::move(description)}; }
    static JsonError keyNotFound(std::string key) { return {Kind::keyNotFound, "No value associated with key " + key}; }
    static JsonError dataCorrupted(std::string description) { return {Kind::dataCorrupted, std::move(description)}; }

    bool operator==(const JsonError&) const = default;
};

} // namespace Tarnwick
