#pragma once

#include <string>

#include <QIconEngine>
#include <QPainterPath>

namespace Sondrel {

// An icon of a drawn symbol (DrawnSymbol) for menus and tool buttons: painted when asked, at any size,
// in the application palette's text colour of that moment for the icon's mode, so that it reads in
// light and dark and beside the theme's symbolic icons.
class DrawnSymbolIconEngine : public QIconEngine {
public:
    DrawnSymbolIconEngine(std::string symbol, QPainterPath outline);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override;

private:
    std::string symbol_;
    QPainterPath outline_;
};

} // namespace Sondrel
