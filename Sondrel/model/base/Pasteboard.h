#pragma once

#include <QByteArray>
#include <QString>

namespace Sondrel {

// Where copy commands write: plain text, or a PNG picture. The application uses SystemPasteboard; tests
// use MemoryPasteboard. A copy clears the pasteboard, then sets the text or the picture.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
    // The plain text on the pasteboard; empty when it holds none.
    virtual QString text() const = 0;
    // Puts a picture on the pasteboard as its PNG bytes ("image/png") and as an image.
    virtual void setPNG(const QByteArray& png) = 0;
    // The PNG bytes on the pasteboard; empty when it holds none.
    virtual QByteArray png() const = 0;
};

} // namespace Sondrel
