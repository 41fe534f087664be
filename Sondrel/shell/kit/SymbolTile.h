#pragma once

#include <string>

#include <QColor>
#include <QWidget>

#include "Sondrel/shell/style/PaletteColour.h"

namespace Sondrel {

// A symbol in the label colour on a rounded square in the colour `tint` picks from the tile's palette,
// `size` pixels wide and high; both follow a switch between light and dark. Decoration only: hidden
// from accessibility.
class SymbolTile : public QWidget {
    Q_OBJECT

public:
    SymbolTile(std::string symbol, PickColour tint, int size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {size_, size_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    const std::string& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    PickColour tint_;
    int size_;
};

} // namespace Sondrel
