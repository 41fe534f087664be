#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Tarnwick/platform/TypeDatabase.h"

namespace Tarnwick {

// Tells folders that stand for one item (packages) by their name's extension: the extensions of
// the "packages" data file, else the system's type database.
struct PackageDetector {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using Extensions = std::unordered_set<std::string, Hash, std::equal_to<>>;

    Extensions extensions;                     // every member lower case
    std::shared_ptr<const TypeDatabase> types; // none: no declared package types

    PackageDetector() = default;
    // Keeps each extension lower-cased; `types` defaults to the system's database.
    explicit PackageDetector(const std::vector<std::string>& extensions,
                             std::shared_ptr<const TypeDatabase> types = systemTypes());

    // The detector of the "packages" data file; without a usable file it knows no extensions.
    // The file is read once per process.
    static PackageDetector fromResource();
    // The detector of a data file's text; a text of another form gives no extensions.
    static PackageDetector fromData(std::string_view json, std::shared_ptr<const TypeDatabase> types = systemTypes());

    bool isPackage(std::string_view name) const;

    static std::shared_ptr<const TypeDatabase> systemTypes();
};

} // namespace Tarnwick
