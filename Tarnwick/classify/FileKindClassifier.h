#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "Tarnwick/classify/ExtensionCache.h"
#include "Tarnwick/classify/FileKind.h"
#include "Tarnwick/classify/FileTypeMap.h"

namespace Tarnwick {

// The FileKind of an item from its name. Folders that the system treats as one document (photo
// libraries, film projects, application bundles) are known by their extension. Each extension's
// kind is worked out once and remembered, none included. Safe to call from any thread at once.
class FileKindClassifier {
public:
    // Folder extensions, consulted only for folders.
    static constexpr std::array<std::pair<std::string_view, FileKind>, 15> directoryKinds{{
        {"app", FileKind::apps},
        {"photoslibrary", FileKind::photosImages},
        {"photolibrary", FileKind::photosImages},
        {"aplibrary", FileKind::photosImages},
        {"migratedphotolibrary", FileKind::photosImages},
        {"imovielibrary", FileKind::videos},
        {"theater", FileKind::videos},
        {"tvlibrary", FileKind::videos},
        {"fcpbundle", FileKind::videos},
        {"fcpproject", FileKind::videos},
        {"fcpevent", FileKind::videos},
        {"musiclibrary", FileKind::audio},
        {"logicx", FileKind::audio},
        {"band", FileKind::audio},
        {"lrlibrary", FileKind::photosImages},
    }};

    // Disk images and virtual machines, files and folders alike.
    static constexpr std::array<std::string_view, 11> diskImageExtensions{
        "sparsebundle", "sparseimage", "vmdk", "vdi", "qcow2", "vhd", "vhdx", "pvm", "utm", "vmwarevm", "hdd",
    };

    // Extensions that turn videoAudio into audio without asking the type database.
    static constexpr std::array<std::string_view, 16> audioExtensions{
        "mp3", "m4a", "m4b", "m4p", "aac", "wav", "aif", "aiff", "flac", "ogg", "oga", "opus", "wma", "caf", "mid", "midi",
    };

    explicit FileKindClassifier(FileTypeMap types);

    FileKindClassifier(const FileKindClassifier&) = delete;
    FileKindClassifier& operator=(const FileKindClassifier&) = delete;

    // The process-wide classifier over the core library's categories file, made on first use;
    // null when that file is missing, unreadable or rejected (and never retried).
    static std::shared_ptr<const FileKindClassifier> shared();

    // isDirectory: the item is a folder that counts as one item (a package).
    std::optional<FileKind> kind(std::string_view name, bool isDirectory) const;

    // The kind of one lowercased extension from its category; not cached.
    std::optional<FileKind> computeKind(std::string_view extension) const;

    const FileTypeMap& types() const { return types_; }

private:
    FileTypeMap types_;
    mutable ExtensionCache<FileKind> cache_;
};

} // namespace Tarnwick
