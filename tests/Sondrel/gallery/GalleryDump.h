#pragma once

#include <QStringList>

class QWidget;

namespace Sondrel::Testing {

// What a picture of the gallery shows, as text beside it: one line per visible widget that has an
// objectName or shows text ("objectName<TAB>text", line feeds written as "\n"), and for a named item
// view one line per row on screen ("objectName/row<TAB>" and the row's accessible text).
QStringList galleryDumpLines(const QWidget& root);
// Writes the dump of `root` to `path`, one line each; the lines written, none when the file failed.
QStringList writeGalleryDump(const QWidget& root, const QString& path);

} // namespace Sondrel::Testing
