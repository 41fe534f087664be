#include "Sondrel/model/ScanRootPaths.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>

#include <QCoreApplication>

namespace Sondrel::ScanRootPaths {

std::optional<std::string> pathBytes(const QUrl& url) {
    if (!url.isValid() || url.scheme() != QLatin1String("file")) return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) return std::nullopt;
    return bytes.toStdString();
}

QUrl fileUrl(const std::string& path) {
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/")), QUrl::StrictMode);
    return url;
}

std::optional<std::string> resolvedFolder(const std::string& path) {
    if (path.find('\0') != std::string::npos) return std::nullopt;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string resolved = real;
    std::free(real);
    struct stat status {};
    if (::stat(resolved.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    while (resolved.size() > 1 && resolved.ends_with('/')) resolved.pop_back();
    return resolved;
}

std::optional<QUrl> runFolderDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QList<QUrl> urls = dialog.selectedUrls();
    if (urls.isEmpty() || urls.front().isEmpty()) return std::nullopt;
    return urls.front();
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
