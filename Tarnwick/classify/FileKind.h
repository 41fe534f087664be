#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <functional>
#include <string_view>

namespace Tarnwick {

// What a user can filter a folder by; finer than ItemCategory where users search.
enum class FileKind : uint8_t {
    videos,
    photosImages,
    audio,
    documents,
    installersArchives,
    diskImagesVMs,
    apps,
};

inline constexpr std::array<FileKind, 7> allFileKinds{
    FileKind::videos,    FileKind::photosImages,       FileKind::audio, FileKind::documents,
    FileKind::installersArchives, FileKind::diskImagesVMs, FileKind::apps,
};

// The raw value: the case name.
std::string_view rawValue(FileKind kind);

// Exactly the seven raw values, case-sensitive.
std::optional<FileKind> fileKindFromRaw(std::string_view raw);

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::FileKind> {
    size_t operator()(Tarnwick::FileKind kind) const { return std::hash<std::string_view>{}(Tarnwick::rawValue(kind)); }
};
