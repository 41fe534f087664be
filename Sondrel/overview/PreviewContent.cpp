/*
 * Loads what the preview of one path shows, falling back to plain facts. The name, size and kind
 * text are filled in before anything is opened; then one descriptor goes to the picture reader
 * and, if that fails, to the text reader. The kind changes only after a reader succeeds, so an
 * early return leaves a usable set of facts.
 */
#include "Sondrel/overview/PreviewContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/tray/ItemActions.h"

namespace Sondrel {

namespace {

std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A descriptor closed on every way out.
struct Descriptor {
    // A failed open also yields -1, which the destructor skips.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

bool readImage(int fd, PreviewContent& content) {
    QFile file;
    // The descriptor belongs to the caller, which still needs it for readText when this is no
    // picture.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return false;
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return false;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return false;
    // A header may claim any size: refuse what would not fit before anything is decoded.
    const uint64_t bytes = uint64_t(size.width()) * uint64_t(size.height()) * 4;
    // At four bytes a pixel, 8192 by 8192 comes to exactly 256 megabytes and still passes; one
    // more column is refused.
    if (bytes > uint64_t(PreviewContent::imageMegabytes) * 1024 * 1024) return false;
    // The bound keeps small pictures from being enlarged: 4000 by 3000 becomes 1000 by 750, while
    // 200 by 100 stays as it is.
    reader.setScaledSize(size.scaled(PreviewContent::largestSide, PreviewContent::largestSide, Qt::KeepAspectRatio)
                             .boundedTo(size));
    QImage image = reader.read();
    if (image.isNull()) return false;
    content.image = std::move(image);
    return true;
}

bool readText(int fd, PreviewContent& content) {
    std::string bytes(PreviewContent::textBytes, '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
        // The picture attempt may have moved the file position, so each read names its own offset.
        // A read may return less than asked, hence the loop until the buffer is full or the file
        // ends.
        const ssize_t got = pread(fd, bytes.data() + filled, bytes.size() - filled, off_t(filled));
        if (got < 0) return false;
        if (got == 0) break;
        filled += size_t(got);
    }
    // Drops the unused zero bytes, which would otherwise show up as NUL characters in the text.
    bytes.resize(filled);
    content.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); // invalid sequences become U+FFFD
    return true;
}

} // namespace

PreviewContent PreviewContent::load(const std::string& path) {
    PreviewContent content;
    const std::string name = lastComponent(path);
    content.name = displayText(name);
    struct stat status{};
    if (lstat(path.c_str(), &status) != 0) return content;
    content.size = status.st_size > 0 ? uint64_t(status.st_size) : 0;
    Tarnwick::NodeFlags flags;
    if (S_ISDIR(status.st_mode)) flags.insert(Tarnwick::NodeFlags::directory);
    else if (S_ISLNK(status.st_mode)) flags.insert(Tarnwick::NodeFlags::symlink);
    content.kindText = ItemActions::kindText(flags, name);
    if (!S_ISREG(status.st_mode)) return content; // FIFOs, devices, folders and links are never read
    Descriptor file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return content;
    struct stat opened{};
    // The path may name another item by now than lstat saw, so type and size are taken again from
    // the open descriptor.
    if (fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return content;
    content.size = opened.st_size > 0 ? uint64_t(opened.st_size) : 0;
    if (readImage(file.fd, content)) {
        content.kind = Kind::image;
        return content;
    }
    static const QMimeDatabase types;
    // MatchExtension goes by the name alone and reads no content; inherits also accepts types
    // derived from plain text.
    const QMimeType type = types.mimeTypeForFile(QString::fromUtf8(name.data(), qsizetype(name.size())), QMimeDatabase::MatchExtension);
    if (type.inherits(QStringLiteral("text/plain")) && readText(file.fd, content)) content.kind = Kind::text;
    return content;
}

} // namespace Sondrel
