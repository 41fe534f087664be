#include "Sondrel/shell/kit/SecondaryLabel.h"

#include <QEvent>
#include <QLabel>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// Repaints its label in the "secondary" colour of whichever palette the label gets.
class SecondaryLabel final : public QLabel {
public:
    SecondaryLabel(const QString& text, QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(Typography::body());
        follow();
    }

protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !following_) follow();
    }

private:
    void follow() {
        following_ = true;
        QPalette colours = palette();
        // Text too: inside an item view's viewport a label draws in the view's text colour.
        const QColor secondary = Theme(colours).secondary();
        colours.setColor(QPalette::WindowText, secondary);
        colours.setColor(QPalette::Text, secondary);
        setPalette(colours);
        following_ = false;
    }

    bool following_ = false;
};

} // namespace

QLabel* makeSecondaryLabel(const QString& text, QWidget* parent) { return new SecondaryLabel(text, parent); }

} // namespace Sondrel
