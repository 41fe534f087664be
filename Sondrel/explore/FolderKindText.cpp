/*
 * Gives the text that describes a node's kind, such as a folder, a symbolic link or a MIME type's
 * comment. Folders and links get fixed texts translated once at construction; other nodes are
 * looked up by extension, and describe() asks the MIME database only on the first use of a key.
 * Since text() rewrites key_ and the cache, one object must not serve two threads at once.
 */
#include "Sondrel/explore/FolderKindText.h"

#include <QCoreApplication>
#include <QMimeType>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/text/CaseMapping.h"
#include "Tarnwick/text/Utf8.h"

namespace Sondrel {

using Tarnwick::NodeFlags;

namespace {

std::string translated(const char* text) { return QCoreApplication::translate("FolderKindText", text).toStdString(); }

void appendLowercased(std::string& out, std::string_view bytes) {
    if (!Tarnwick::text::isAscii(bytes)) {
        out += Tarnwick::text::lowercased(bytes);
        return;
    }
    for (char c : bytes) out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

FolderKindText::FolderKindText()
    : folder_(translated("Folder")), symlink_(translated("Symbolic link")) {}

// Gives "gz" for "a.tar.gz" and nothing for ".profile", "README" or "x.".
std::string_view FolderKindText::extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

const std::string& FolderKindText::text(const Tarnwick::ScanTree& tree, int32_t node) {
    const NodeFlags flags = tree.flags(node);
    const bool package = flags.contains(NodeFlags::package);
    if (flags.contains(NodeFlags::directory) && !package) return folder_;
    if (flags.contains(NodeFlags::symlink)) return symlink_;
    // A repaired name has its dots where the raw bytes have them, so the raw extension, repaired and
    // lower-cased, is the display name's.
    key_.clear();
    appendLowercased(key_, extension(tree.rawName(node)));
    const size_t extensionLength = key_.size();
    // Keeps a package apart from a file with the same extension: "Foo.APP" as a package has the
    // key "app/p", and describe() still gets only "app".
    if (package) key_ += "/p";
    auto found = byExtension_.find(key_);
    if (found == byExtension_.end())
        found = byExtension_.emplace(key_, describe(std::string_view(key_).substr(0, extensionLength), package)).first;
    return found->second;
}

std::string FolderKindText::describe(std::string_view lowercasedExtension, bool package) const {
    if (!lowercasedExtension.empty()) {
        const QString probe = QStringLiteral("x.") + QString::fromUtf8(lowercasedExtension.data(),
                                                                        qsizetype(lowercasedExtension.size()));
        // MatchExtension goes by the name alone, so the made-up file need not exist.
        const QMimeType type = database_.mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault() && !type.comment().isEmpty()) return type.comment().toStdString();
    }
    return package ? translated("Package") : translated("File");
}

} // namespace Sondrel
