#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwick {

// A value of an XML property list, as far as readers here need it: dictionaries, arrays and
// strings keep their contents, every other kind is just "other".
struct PropertyList {
    enum class Kind : uint8_t { dictionary, array, string, other };

    Kind kind = Kind::other;
    std::string text;                 // string
    std::vector<std::string> keys;    // dictionary; parallel to values
    std::vector<PropertyList> values; // dictionary values or array items

    static constexpr size_t maxDepth = 64;

    // The value under `key` of a dictionary (the last one when a key repeats), or nothing.
    const PropertyList* value(std::string_view key) const;

    // Reads an XML property list of untrusted origin. Anything malformed, nested deeper than
    // maxDepth, or in another format (binary property lists included) gives nothing.
    static std::optional<PropertyList> parseXml(std::string_view bytes);
};

} // namespace Tarnwick
