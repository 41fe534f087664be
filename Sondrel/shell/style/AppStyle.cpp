#include "Sondrel/shell/style/AppStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

// The frame stands off a dark window as far as Fusion's stands off a light one.
constexpr double frameShareOfText = 0.32;

QColor mixed(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

} // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

std::optional<QColor> AppStyle::checkBoxFrame(const QPalette& palette) {
    if (!Theme::isDark(palette)) return std::nullopt;
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), frameShareOfText);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || option == nullptr) return;
    // A box with the keyboard's focus keeps Fusion's highlighted frame.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) return;
    const std::optional<QColor> frame = checkBoxFrame(option->palette);
    if (!frame) return;
    // Over Fusion's frame, on the same half-pixel lines.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(0.5, 0.5);
    painter->setBrush(Qt::NoBrush);
    const bool enabled = (option->state & State_Enabled) != 0;
    painter->setPen(QPen(enabled ? *frame : mixed(option->palette.color(QPalette::Window), *frame, 0.5)));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace Sondrel
