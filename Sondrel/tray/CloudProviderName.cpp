/*
 * Works out a display name for a path's cloud service from the path's text alone, without reading
 * the disk; the first rule that matches wins.
 */
#include "Sondrel/tray/CloudProviderName.h"

#include <QCoreApplication>

#include "Sondrel/model/base/DisplayText.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("CloudProviderName", text); }

// The slash test keeps "/home/u/Box2" from counting as inside "/home/u/Box".
bool isAtOrInside(std::string_view path, std::string_view folder) {
    return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

} // namespace

QString cloudProviderName(std::string_view path, std::string_view home, const Tarnwick::CloudLocationFinder::Folders& folders) {
    if (path.find("/Library/Mobile Documents/") != std::string_view::npos) return tr("iCloud Drive");
    constexpr std::string_view storage = "/Library/CloudStorage/";
    if (const size_t found = path.find(storage); found != std::string_view::npos) {
        std::string_view rest = path.substr(found + storage.size());
        rest = rest.substr(0, rest.find('/'));
        // "Acme-Work/a.txt" is cut to "Acme-Work", then to "Acme"; a missing separator leaves the
        // text whole, and an empty result falls through to the rules below.
        rest = rest.substr(0, rest.find('-'));
        if (!rest.empty()) return displayText(rest);
    }
    if (!home.empty()) {
        for (const auto& fixed : folders.fixed) {
            const std::string folder = std::string(home) + "/" + fixed.folder;
            if (isAtOrInside(path, folder)) return displayText(fixed.folder);
        }
    }
    return tr("the cloud");
}

} // namespace Sondrel
