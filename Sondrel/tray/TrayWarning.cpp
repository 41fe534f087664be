/*
 * Builds the sentence for a warning from its kind and payload. A duplicate group's name is shown
 * whole, while a path is first cut to its last component.
 */
#include "Sondrel/tray/TrayWarning.h"

#include <QCoreApplication>

#include "Sondrel/model/base/DisplayText.h"

namespace Sondrel {

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // "/a/b/" has become "/a/b" by now and ends as "b", while "///" has shrunk to "/". An empty
    // path passes through and comes back empty.
    if (path == "/") return "/";
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

QString TrayWarning::text(const PlatformWording& wording) const {
    switch (kind) {
    case Kind::everyCopySelected:
        return QCoreApplication::translate("TrayWarning", "Every copy of %1 is here. Keep at least one.")
            .arg(displayText(payload));
    case Kind::reviewFirst:
        return QCoreApplication::translate("TrayWarning",
                                           "%1 is marked review first: check what it holds before removing it.")
            .arg(displayText(lastPathComponent(payload)));
    case Kind::coveredByParent:
        return QCoreApplication::translate("TrayWarning", "%1 is inside another item here, so it's counted once.")
            .arg(displayText(lastPathComponent(payload)));
    case Kind::cloudOnly:
        // Both values go in with one call, so a file name that itself contains "%2" is not filled
        // in.
        return QCoreApplication::translate("TrayWarning",
                                           "%1 is only in the cloud: removing it frees nothing on %2.")
            .arg(displayText(lastPathComponent(payload)), wording.thisComputer);
    }
    return {};
}

} // namespace Sondrel
