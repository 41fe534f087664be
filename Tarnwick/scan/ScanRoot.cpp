/*
 * Turns a scan root into an identity key, a path, JSON and a hash, each time by asking the variant
 * for a volume, then a folder, and taking what is left as the startup disk. The JSON is an object
 * whose single key names the case, and reading it back refuses a second key.
 */
#include "Tarnwick/scan/ScanRoot.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

// Looser than equality: one UUID at two mount paths gives one key but two unequal roots.
std::string ScanRoot::identityKey() const {
    if (const auto* volume = std::get_if<Volume>(&value)) return "volume:" + volume->uuid;
    if (const auto* folder = std::get_if<Folder>(&value)) return "folder:" + normalizedPath(folder->path);
    return "startup";
}

std::string ScanRoot::path() const {
    if (const auto* volume = std::get_if<Volume>(&value)) return volume->path;
    if (const auto* folder = std::get_if<Folder>(&value)) return folder->path;
    return "/";
}

nlohmann::json ScanRoot::toJson() const {
    if (const auto* volume = std::get_if<Volume>(&value)) {
        // Keys sort as "path", "uuid": the written order.
        return json::oneKeyCase("volume", nlohmann::json{{"path", volume->path}, {"uuid", volume->uuid}});
    }
    if (const auto* folder = std::get_if<Folder>(&value)) {
        return json::oneKeyCase("folder", nlohmann::json{{"path", folder->path}});
    }
    return json::oneKeyCase("startupDisk");
}

std::expected<ScanRoot, JsonError> ScanRoot::fromJson(const nlohmann::json& value) {
    auto found = json::readOneKeyCase(value, {"startupDisk", "volume", "folder"});
    if (!found) return std::unexpected(found.error());
    // The case is the object's one key: a second key, known or not, makes it another value.
    if (value.size() != 1) return std::unexpected(JsonError::typeMismatch(std::string(json::oneKeyMessage)));
    const nlohmann::json& payload = *found->payload;
    // Returned before the payload is read, since this case carries no texts.
    if (found->name == "startupDisk") return startupDisk();
    auto path = json::readString(payload, "path");
    if (!path) return std::unexpected(path.error());
    if (found->name == "folder") return folder(std::move(*path));
    auto uuid = json::readString(payload, "uuid");
    // The path was read first, so a volume lacking both texts reports the error of its path.
    if (!uuid) return std::unexpected(uuid.error());
    return volume(std::move(*path), std::move(*uuid));
}

} // namespace Tarnwick

// Built from the stored bytes, without normalising, so that roots that compare equal hash equal.
size_t std::hash<Tarnwick::ScanRoot>::operator()(const Tarnwick::ScanRoot& root) const noexcept {
    using namespace Tarnwick;
    // The case number starts the seed, which keeps a folder and a volume with the same path apart.
    size_t seed = root.value.index();
    const auto mix = [&](const std::string& text) {
        // Multiplying before the exclusive-or makes the order of the texts count.
        seed = seed * 1000003u ^ std::hash<std::string>{}(text);
    };
    if (const auto* volume = std::get_if<ScanRoot::Volume>(&root.value)) {
        mix(volume->path);
        mix(volume->uuid);
    } else if (const auto* folder = std::get_if<ScanRoot::Folder>(&root.value)) {
        mix(folder->path);
    }
    return seed;
}
