#pragma once

#include <optional>
#include <string_view>

#include <QString>

class QToolButton;
class QWidget;

namespace Sondrel {

// The label of a toolbar button drawn inside it: a symbol, then optionally a text, a second text in
// the secondary colour and a small "chevron.down". The labels let clicks through to the button,
// which is sized to them. Calling it again replaces the label.
struct ToolbarButtonLabel {
    std::string_view symbol;
    std::optional<QString> text{};
    std::optional<QString> secondaryText{};
    bool chevron = false;
    int spacing = 5;

    QWidget* applyTo(QToolButton* button) const;
};

} // namespace Sondrel
