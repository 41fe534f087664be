/*
 * Joins each candidate name to the home path, hands the test the file URL built from it, and
 * returns the plain paths whose URL was accepted.
 */
#include "Ellesmoor/ICloudFolders.h"

#include <array>

namespace Ellesmoor::ICloudFolders {

namespace {

constexpr std::array<std::string_view, 2> candidates{"Desktop", "Documents"};

// Bytes from 0x80 up pass neither check, so UTF-8 text is escaped byte by byte. "%" is escaped as
// well: a name holding "%20" comes out with "%2520".
bool keptInPath(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$&'()*+,=:@/").find(char(c)) != std::string_view::npos;
}

} // namespace

std::vector<std::string> desktopAndDocuments(std::string_view homePath, const SyncTest& test) {
    std::vector<std::string> synced;
    for (const std::string_view name : candidates) {
        std::string path;
        path.reserve(homePath.size() + 1 + name.size());
        path.append(homePath).append("/").append(name);
        if (test(directoryURL(path))) synced.push_back(std::move(path));
    }
    return synced;
}

std::string directoryURL(std::string_view path) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string url = "file://";
    url.reserve(url.size() + path.size() + 1);
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        if (keptInPath(c)) {
            url.push_back(byte);
        } else {
            url.push_back('%');
            url.push_back(hex[c >> 4]);
            url.push_back(hex[c & 0xF]);
        }
    }
    if (url.back() != '/') url.push_back('/');
    return url;
}

bool neverSynced(const std::string&) { return false; }

} // namespace Ellesmoor::ICloudFolders
