#pragma once

#include "Sondrel/model/Pasteboard.h"

namespace Sondrel {

// A pasteboard of its own, for tests; it counts clears so a test can see that a copy cleared first.
class MemoryPasteboard final : public Pasteboard {
public:
    void clear() override {
        text_.clear();
        ++clearCount_;
    }
    void setText(const QString& text) override { text_ = text; }
    QString text() const override { return text_; }
    int clearCount() const { return clearCount_; }

private:
    QString text_;
    int clearCount_ = 0;
};

} // namespace Sondrel
