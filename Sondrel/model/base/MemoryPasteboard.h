#pragma once

#include "Sondrel/model/base/Pasteboard.h"

namespace Sondrel {

// A pasteboard of its own, for tests; it counts clears so a test can see that a copy cleared first.
class MemoryPasteboard final : public Pasteboard {
public:
    void clear() override {
        text_.clear();
        png_.clear();
        ++clearCount_;
    }
    void setText(const QString& text) override { text_ = text; }
    QString text() const override { return text_; }
    void setPNG(const QByteArray& png) override { png_ = png; }
    QByteArray png() const override { return png_; }
    int clearCount() const { return clearCount_; }

private:
    QString text_;
    QByteArray png_;
    int clearCount_ = 0;
};

} // namespace Sondrel
