#include "Sondrel/model/base/SystemPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace Sondrel {

void SystemPasteboard::clear() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }

void SystemPasteboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); }

QString SystemPasteboard::text() const { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

// On X11 the picture stays on the clipboard only while the application runs, unless a clipboard
// manager takes it over.
void SystemPasteboard::setPNG(const QByteArray& png) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(QImage::fromData(png, "PNG"));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QByteArray SystemPasteboard::png() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data != nullptr ? data->data(QStringLiteral("image/png")) : QByteArray();
}

} // namespace Sondrel
