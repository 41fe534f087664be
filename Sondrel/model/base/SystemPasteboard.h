#pragma once

#include "Sondrel/model/base/Pasteboard.h"

namespace Sondrel {

// The system clipboard (QGuiApplication::clipboard()); GUI thread only, with a QGuiApplication running.
class SystemPasteboard final : public Pasteboard {
public:
    void clear() override;
    void setText(const QString& text) override;
    QString text() const override;
    void setPNG(const QByteArray& png) override;
    QByteArray png() const override;
};

} // namespace Sondrel
