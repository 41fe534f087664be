/*
 * Stores a file identity as a JSON object of two integers. Reading stops at the first member that
 * fails, so when both are bad the error is about the device.
 */
#include "Tarnwick/model/values/FileIdentity.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

nlohmann::json FileIdentity::toJson() const { return {{"device", device}, {"inode", inode}}; }

std::expected<FileIdentity, JsonError> FileIdentity::fromJson(const nlohmann::json& value) {
    auto device = json::readInteger<int32_t>(value, "device");
    if (!device) return std::unexpected(device.error());
    auto inode = json::readInteger<uint64_t>(value, "inode");
    if (!inode) return std::unexpected(inode.error());
    return FileIdentity{*device, *inode};
}

} // namespace Tarnwick
