#pragma once

#include <QUrl>

namespace Sondrel {

// Shows a preview of one item.
class QuickLookPresenting {
public:
    virtual ~QuickLookPresenting() = default;

    // `url`: a file URL of the item's exact bytes.
    virtual void show(const QUrl& url) = 0;
};

} // namespace Sondrel
