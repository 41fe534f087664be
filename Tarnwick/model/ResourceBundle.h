#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwick {

// The folder "Tarnwick_Tarnwick.bundle" that holds the core library's data files.
class ResourceBundle {
public:
    static constexpr std::string_view folderName = "Tarnwick_Tarnwick.bundle";

    explicit ResourceBundle(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The location of resource `name`.`extension` inside the bundle, when such a file exists.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view extension) const;

    // The resource's bytes, read as an outside file (capped at 16 MiB); an errno value on failure.
    std::expected<std::string, int> read(std::string_view name, std::string_view extension) const;

    // The first candidate folder that holds the bundle folder, or nothing.
    static std::optional<ResourceBundle> find(const std::vector<std::string>& candidateFolders);

    // The places a running program looks, in order: an installed program's resources folder
    // ("../share/velorin" beside its executable), then the executable's own folder.
    static std::vector<std::string> defaultCandidateFolders();

private:
    std::string path_;
};

// Looked up once per process on first use. A missing bundle is "no resources": every reader of a
// data file then fails as it does for a missing file.
const std::optional<ResourceBundle>& coreResourceBundle();

} // namespace Tarnwick
