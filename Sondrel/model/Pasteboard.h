#pragma once

#include <QString>

namespace Sondrel {

// Where copy commands write: plain text only. The application uses SystemPasteboard; tests use
// MemoryPasteboard. A copy clears the pasteboard, then sets the text.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
    // The plain text on the pasteboard; empty when it holds none.
    virtual QString text() const = 0;
};

} // namespace Sondrel
