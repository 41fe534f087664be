/*
 * Finds the bundle folder near the running program and reads files from it. The places to look
 * come from the executable's path, the first that holds the bundle wins, and the answer is kept
 * for the life of the process. A read then builds the file's path, checks that a regular file is
 * there and loads it under a size cap.
 */
#include "Tarnwick/model/ResourceBundle.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Tarnwick/platform/RegularFileReader.h"

namespace Tarnwick {

namespace {

constexpr size_t maxResourceBytes = 16 * 1024 * 1024;

bool isFolder(const std::string& path) {
    std::error_code error;
    // With an error code given, a path that cannot be examined counts as no folder instead of
    // throwing.
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::optional<std::string> ResourceBundle::pathForResource(std::string_view name, std::string_view extension) const {
    std::string candidate = path_ + "/" + std::string(name);
    if (!extension.empty()) candidate += "." + std::string(extension);
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidate, error)) return std::nullopt;
    return candidate;
}

std::expected<std::string, int> ResourceBundle::read(std::string_view name, std::string_view extension) const {
    const auto location = pathForResource(name, extension);
    if (!location) return std::unexpected(ENOENT);
    return readRegularFile(*location, maxResourceBytes);
}

std::optional<ResourceBundle> ResourceBundle::find(const std::vector<std::string>& candidateFolders) {
    for (const std::string& folder : candidateFolders) {
        const std::string candidate = folder + "/" + std::string(folderName);
        if (isFolder(candidate)) return ResourceBundle(candidate);
    }
    return std::nullopt;
}

std::vector<std::string> ResourceBundle::defaultCandidateFolders() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = executable.parent_path();
    // An executable /opt/x/bin/app gives /opt/x/share/velorin, then /opt/x/bin.
    return {(folder / ".." / "share" / "velorin").lexically_normal().string(), folder.string()};
}

const std::optional<ResourceBundle>& coreResourceBundle() {
    // A failed search is kept too, so a bundle that appears later is not noticed.
    static const std::optional<ResourceBundle> bundle = ResourceBundle::find(ResourceBundle::defaultCandidateFolders());
    return bundle;
}

} // namespace Tarnwick
