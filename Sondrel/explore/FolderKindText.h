#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QMimeDatabase>

namespace Tarnwick {
class ScanTree;
}

namespace Sondrel {

// The "Kind" of an item: "Folder", "Symbolic link", the description of the file type its name's
// extension stands for, else "Package" or "File". Files that share a lower-cased extension share one
// text, packages one of their own, so the type database is asked once per extension, not per item.
// One instance per thread: the folder table keeps one for its cells and every background sort makes its own.
class FolderKindText {
public:
    FolderKindText();

    // UTF-8; valid until clear().
    const std::string& text(const Tarnwick::ScanTree& tree, int32_t node);
    void clear() { byExtension_.clear(); }
    // How many different extensions have been looked up since the last clear().
    std::size_t size() const { return byExtension_.size(); }

    // The extension of a name's bytes: what follows the last ".", unless that dot starts the name.
    static std::string_view extension(std::string_view name);

private:
    std::string describe(std::string_view lowercasedExtension, bool package) const;

    QMimeDatabase database_;
    std::string folder_;
    std::string symlink_;
    std::string key_;
    std::unordered_map<std::string, std::string> byExtension_;
};

} // namespace Sondrel
