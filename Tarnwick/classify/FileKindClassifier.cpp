/*
 * Derives a kind from a name in a fixed order: the extension is lowercased and made canonical,
 * folders are looked up among the folder extensions, disk images come next, and the rest goes
 * through the cache to computeKind. That step starts from the FileTypeMap's category and asks the
 * type database itself only to tell audio from video.
 */
#include "Tarnwick/classify/FileKindClassifier.h"

#include <algorithm>
#include <span>
#include <string>

#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/CaseMapping.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

bool listed(std::span<const std::string_view> list, std::string_view extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

std::optional<FileKind> directoryKind(std::string_view extension) {
    for (const auto& [listedExtension, kind] : FileKindClassifier::directoryKinds)
        if (listedExtension == extension) return kind;
    return std::nullopt;
}

} // namespace

FileKindClassifier::FileKindClassifier(FileTypeMap types) : types_(std::move(types)) {}

std::shared_ptr<const FileKindClassifier> FileKindClassifier::shared() {
    static const std::shared_ptr<const FileKindClassifier> classifier = []() -> std::shared_ptr<const FileKindClassifier> {
        auto types = FileTypeMap::fromResource();
        if (!types) return nullptr;
        return std::make_shared<const FileKindClassifier>(std::move(*types));
    }();
    return classifier;
}

std::optional<FileKind> FileKindClassifier::kind(std::string_view name, bool isDirectory) const {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    std::string extension = text::lowercased(name.substr(dot + 1));
    // Composed and decomposed spellings share one cache entry.
    if (!text::isAscii(extension)) extension = text::canonicalForm(extension);
    if (isDirectory)
        if (const auto kind = directoryKind(extension)) return kind;
    // Tested ahead of the cached step because computeKind has no disk image result; a folder such
    // as "x.utm" gets here after directoryKind finds nothing.
    if (listed(diskImageExtensions, extension)) return FileKind::diskImagesVMs;
    // The cache key leaves out isDirectory, which works only while computeKind depends on the
    // extension alone.
    return cache_.answer(extension, [this](std::string_view key) { return computeKind(key); });
}

std::optional<FileKind> FileKindClassifier::computeKind(std::string_view extension) const {
    // category() expects a file name, and a bare ".mp3" would count as having no extension, hence
    // the stem.
    const auto category = types_.category("file." + std::string(extension));
    if (!category) return std::nullopt;
    switch (*category) {
    case ItemCategory::videoAudio: {
        if (listed(audioExtensions, extension)) return FileKind::audio;
        const auto type = types_.typeDatabase().declaredType(extension);
        if (type && types_.typeDatabase().conforms(*type, TypeConformance::audio)) return FileKind::audio;
        return FileKind::videos;
    }
    case ItemCategory::photosImages: return FileKind::photosImages;
    case ItemCategory::documents: return FileKind::documents;
    case ItemCategory::installersArchives: return FileKind::installersArchives;
    default: return std::nullopt;
    }
}

} // namespace Tarnwick
