#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tarnwick {

// The kinds of content that classification asks a declared file type about.
enum class TypeConformance : uint8_t {
    movie,
    audio,
    audiovisualContent,
    image,
    archive,
    diskImage,
    pdf,
    text,
    presentation,
    spreadsheet,
    content,
    package,
};

// The system's catalogue of declared file types. Every answer is a pure function of the question,
// so callers may cache answers for the life of the process. Safe to call from any thread.
class TypeDatabase {
public:
    virtual ~TypeDatabase() = default;

    // The declared type of files whose name ends in "." + extension, or nothing when no declared
    // type claims the extension (the system makes up no types for unknown extensions).
    virtual std::optional<std::string> declaredType(std::string_view extension) const = 0;

    // Whether a type that declaredType returned is, or descends from, the given kind of content.
    virtual bool conforms(std::string_view type, TypeConformance kind) const = 0;
};

} // namespace Tarnwick
