/*
 * Converts between path bytes and file URLs through percent-encoding.
 */
#include "Sondrel/tray/FileUrl.h"

#include "Tarnwick/platform/FreedesktopTrash.h"

namespace Sondrel {

QUrl fileUrlOfBytes(std::string_view path) {
    return QUrl::fromEncoded(QByteArray("file://") + QByteArray::fromStdString(Tarnwick::FreedesktopTrash::percentEncoded(path)));
}

std::string bytesOfFileUrl(const QUrl& url) {
    // A fully encoded path is plain ASCII, so toLatin1 loses nothing before the decoding.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace Sondrel
