/*
 * Turns what the user picks in a folder dialog into exact path bytes and back into a file URL, and
 * resolves a path to a real directory. Failure at any step, from a cancelled dialog to a path that
 * cannot be resolved, comes back as an empty optional.
 */
#include "Sondrel/model/ScanRootPaths.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>

#include <QCoreApplication>

namespace Sondrel::ScanRootPaths {

std::optional<std::string> pathBytes(const QUrl& url) {
    if (!url.isValid() || url.scheme() != QLatin1String("file")) return std::nullopt;
    // Percent-decoding works on single bytes, so "%FF" becomes the byte 0xFF even though it is not
    // valid UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) return std::nullopt;
    return bytes.toStdString();
}

QUrl fileUrl(const std::string& path) {
    // With the empty authority written out, a path that begins with "//" stays a path.
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"), QUrl::StrictMode);
}

std::optional<std::string> resolvedFolder(const std::string& path) {
    // A decoded "%00" can put a NUL in the string; c_str() would end there and a shorter,
    // different path would be resolved.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    // With a null buffer realpath allocates the result, so it is copied and then released with
    // free.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string resolved = real;
    std::free(real);
    struct stat status {};
    if (::stat(resolved.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    while (resolved.size() > 1 && resolved.ends_with('/')) resolved.pop_back();
    return resolved;
}

std::optional<QUrl> confirmedFolder(int dialogResult, const QList<QUrl>& selected) {
    if (dialogResult != QDialog::Accepted || selected.isEmpty() || selected.front().isEmpty()) return std::nullopt;
    return selected.front();
}

std::optional<QUrl> runFolderDialog(QFileDialog& dialog) {
    const int result = dialog.exec();
    // The selection is read only after acceptance; a cancelled dialog passes an empty list.
    return confirmedFolder(result, result == QDialog::Accepted ? dialog.selectedUrls() : QList<QUrl>());
}

std::optional<QUrl> chooseScanFolder(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("Sondrel::AppModel", "Scan"));
    return runFolderDialog(dialog);
}

} // namespace Sondrel::ScanRootPaths
