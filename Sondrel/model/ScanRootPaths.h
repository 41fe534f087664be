#pragma once

#include <optional>
#include <string>

#include <QFileDialog>
#include <QUrl>

class QWidget;

// Paths of the places the user points at, kept as the exact bytes of the file system.
namespace Sondrel::ScanRootPaths {

// The path of a file URL as bytes, decoded from its percent-encoded form (never through a QString,
// which cannot hold a name that is not UTF-8); nothing for a URL of another scheme.
std::optional<std::string> pathBytes(const QUrl& url);

// A file URL for exact path bytes.
QUrl fileUrl(const std::string& path);

// The folder `path` leads to, links resolved, without a trailing "/"; nothing when it is no folder, is
// missing or cannot be resolved (a loop of links included).
std::optional<std::string> resolvedFolder(const std::string& path);

// The folder the user confirmed in `dialog` (set up by chooseScanFolder); nothing when cancelled or
// confirmed without a selection.
std::optional<QUrl> runFolderDialog(QFileDialog& dialog);
// What a dialog's answer gives: the first URL when it was confirmed and has one.
std::optional<QUrl> confirmedFolder(int dialogResult, const QList<QUrl>& selected);

// Asks for one folder to scan in a window-modal dialog over `parent`, confirmed with "Scan".
std::optional<QUrl> chooseScanFolder(QWidget* parent);

} // namespace Sondrel::ScanRootPaths
