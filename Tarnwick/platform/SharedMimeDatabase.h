#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Tarnwick/platform/TypeDatabase.h"

namespace Tarnwick {

// The freedesktop shared MIME database in one folder: the files "globs2", "subclasses", "aliases"
// and "generic-icons", read once on the first question. They are outside files: each is read with
// a size cap and malformed lines are skipped; a missing file simply knows nothing.
//
// How its types answer the kinds of content: video/*, audio/* and image/* types (and their
// subclasses) are movies, audio and images; archives are the types whose generic icon is
// "package-x-generic"; disk images descend from the raw, Apple or virtual-machine disk types;
// presentations and spreadsheets go by their office icons; object code is no content, whatever its
// icon; nothing is a package.
class SharedMimeDatabase final : public TypeDatabase {
public:
    explicit SharedMimeDatabase(std::string folder);
    ~SharedMimeDatabase() override;

    std::optional<std::string> declaredType(std::string_view extension) const override;
    bool conforms(std::string_view type, TypeConformance kind) const override;

    // The type's generic icon name: its own, else its nearest declared ancestor's, else the media
    // type followed by "-x-generic".
    std::string genericIcon(std::string_view type) const;

    // The system database in /usr/share/mime, made once per process.
    static std::shared_ptr<const SharedMimeDatabase> installed();

private:
    struct Tables;
    const Tables& tables() const;

    std::string folder_;
    mutable std::once_flag loaded_;
    mutable std::unique_ptr<const Tables> tables_;
};

} // namespace Tarnwick
