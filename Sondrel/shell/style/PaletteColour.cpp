/*
 * Ties palette roles of a widget to a colour computed from the palette around it. An event filter
 * owned by the widget sets the roles at once, then again at each palette change.
 */
#include "Sondrel/shell/style/PaletteColour.h"

#include <vector>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

// Repaints its widget's roles each time the widget's palette changes.
class PaletteColour final : public QObject {
public:
    // As the widget's child, this object is deleted with it, so widget_ needs no separate lifetime
    // check.
    PaletteColour(QWidget* widget, PickColour pick, std::initializer_list<QPalette::ColorRole> roles)
        : QObject(widget), widget_(widget), pick_(std::move(pick)), roles_(roles) {
        widget->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::PaletteChange && !following_) follow();
        // Returning false lets the widget handle the event too.
        return false;
    }

private:
    void follow() {
        // setPalette() below delivers PaletteChange before it returns; without this flag the
        // filter would call follow() again from inside itself.
        following_ = true;
        QPalette colours = widget_->palette();
        const QColor colour = pick_(inherited());
        for (const QPalette::ColorRole role : roles_) colours.setColor(role, colour);
        widget_->setPalette(colours);
        following_ = false;
    }

    // What the widget's palette would be without the roles set here.
    QPalette inherited() const {
        const QWidget* parent = widget_->parentWidget();
        return widget_->isWindow() || parent == nullptr ? QApplication::palette(widget_) : parent->palette();
    }

    QWidget* widget_;
    PickColour pick_;
    std::vector<QPalette::ColorRole> roles_;
    bool following_ = false;
};

} // namespace

PickColour themeColour(QColor (Theme::*colour)() const) {
    return [colour](const QPalette& colours) { return (Theme(colours).*colour)(); };
}

void followPaletteColour(QWidget* widget, PickColour pick, std::initializer_list<QPalette::ColorRole> roles) {
    new PaletteColour(widget, std::move(pick), roles);
}

} // namespace Sondrel
