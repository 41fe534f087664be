#pragma once

#include <string>

#include <QColor>
#include <QWidget>

namespace Sondrel {

// A symbol in the label colour on a tinted rounded square, `size` pixels wide and high. Decoration
// only: hidden from accessibility.
class SymbolTile : public QWidget {
    Q_OBJECT

public:
    SymbolTile(std::string symbol, QColor tint, int size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {size_, size_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    const std::string& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    QColor tint_;
    int size_;
};

} // namespace Sondrel
