/*
 * Converts each FileKind to a fixed string and back through one array.
 */
#include "Tarnwick/classify/FileKind.h"

namespace Tarnwick {

namespace {

// Indexed by the enumerator's value, so the order must match the enum's.
constexpr std::array<std::string_view, 7> rawValues{
    "videos", "photosImages", "audio", "documents", "installersArchives", "diskImagesVMs", "apps",
};

} // namespace

std::string_view rawValue(FileKind kind) { return rawValues[static_cast<size_t>(kind)]; }

std::optional<FileKind> fileKindFromRaw(std::string_view raw) {
    for (FileKind kind : allFileKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

} // namespace Tarnwick
