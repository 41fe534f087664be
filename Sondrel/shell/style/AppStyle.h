#pragma once

#include <optional>

#include <QColor>
#include <QProxyStyle>

class QPalette;

namespace Sondrel {

// The application's widget style: Fusion, with the frame of a check box drawn so that it reads in
// dark as well as in light. Fusion draws that frame a little darker than the window, which on a light
// window is a grey line and on a dark one next to nothing.
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // The colour of a check box's frame on a window of `palette`; none where Fusion's own serves.
    static std::optional<QColor> checkBoxFrame(const QPalette& palette);
};

} // namespace Sondrel
