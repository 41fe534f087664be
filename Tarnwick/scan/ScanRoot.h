#pragma once

#include <expected>
#include <functional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// What a scan covers: the startup disk, one mounted volume, or one folder.
struct ScanRoot {
    struct StartupDisk {
        bool operator==(const StartupDisk&) const = default;
    };
    struct Volume {
        std::string path;
        std::string uuid;
        bool operator==(const Volume&) const = default;
    };
    struct Folder {
        std::string path;
        bool operator==(const Folder&) const = default;
    };

    std::variant<StartupDisk, Volume, Folder> value;

    static ScanRoot startupDisk() { return ScanRoot{StartupDisk{}}; }
    static ScanRoot volume(std::string path, std::string uuid) {
        return ScanRoot{Volume{std::move(path), std::move(uuid)}};
    }
    static ScanRoot folder(std::string path) { return ScanRoot{Folder{std::move(path)}}; }

    // How a root is recognised again across scans and launches: "startup", "folder:" + the
    // normalised path, or "volume:" + the UUID (a volume keeps its key at another mount path).
    std::string identityKey() const;

    // "/" for the startup disk; the stored path, unchanged, otherwise.
    std::string path() const;

    // Payload texts compare as exact bytes, as the identity key does: on Linux two names that differ
    // only in composed and decomposed accents are two folders.
    bool operator==(const ScanRoot&) const = default;

    nlohmann::json toJson() const;
    static std::expected<ScanRoot, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::ScanRoot> {
    size_t operator()(const Tarnwick::ScanRoot& root) const noexcept;
};
