#pragma once

#include <memory>
#include <string>

#include "Ellesmoor/photos/AssetSource.h"
#include "Tarnwick/platform/TypeDatabase.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/scan/DirectoryLister.h"

namespace Ellesmoor {

// A photo library made of a folder: every folder below it that directly holds assets is an album
// (id: its path relative to the library, exact bytes; title: its name, repaired for display), and
// the assets are its image and video files (id: their relative paths), each one resource of its
// file size, created in the year of its modification time, as a copy's birth time is the copy's.
// Hidden entries, links (never followed), other files and unreadable folders are left out.
class PicturesFolderSource final : public AssetSource {
public:
    PicturesFolderSource(std::string folder, std::shared_ptr<const Tarnwick::DirectoryLister> lister,
                         std::shared_ptr<const Tarnwick::TypeDatabase> types);

    // The user's Pictures folder over the standard lister and the installed type database.
    static std::shared_ptr<PicturesFolderSource> standard();

    // "XDG_PICTURES_DIR" of user-dirs.dirs when it names a folder inside home, else home + "/Pictures".
    static std::string picturesFolder(const Tarnwick::XdgEnvironment& environment);

    const std::string& folder() const { return folder_; }

    // Authorized when the folder can be listed or does not exist (an empty library), denied when
    // listing it is refused. Nobody is ever asked.
    PhotosAuthorizationStatus authorizationStatus() const override;
    PhotosAuthorizationStatus requestAuthorization() const override;
    // Walks the folder during the album pass, stopping early once `stop` is requested.
    std::unique_ptr<AssetFetch> fetch(std::stop_token stop) const override;

private:
    std::string folder_;
    std::shared_ptr<const Tarnwick::DirectoryLister> lister_;
    std::shared_ptr<const Tarnwick::TypeDatabase> types_;
};

} // namespace Ellesmoor
