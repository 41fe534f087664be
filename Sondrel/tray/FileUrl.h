#pragma once

#include <string>
#include <string_view>

#include <QUrl>

namespace Sondrel {

// A file URL made from a path's exact bytes: nothing is decoded or repaired on the way.
QUrl fileUrlOfBytes(std::string_view path);
// The exact bytes of a file URL's path.
std::string bytesOfFileUrl(const QUrl& url);

} // namespace Sondrel
