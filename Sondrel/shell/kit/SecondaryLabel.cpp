#include "Sondrel/shell/kit/SecondaryLabel.h"

#include <QEvent>
#include <QLabel>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// Repaints its label in the "secondary" colour of whichever palette the label gets. A colour set once
// would stay the old appearance's: a role set on a widget is kept when its parent's palette changes.
class SecondaryColour final : public QObject {
public:
    explicit SecondaryColour(QLabel* label) : QObject(label), label_(label) {
        label->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::PaletteChange && !following_) follow();
        return false;
    }

private:
    void follow() {
        following_ = true;
        QPalette colours = label_->palette();
        // Text too: inside an item view's viewport a label draws in the view's text colour.
        const QColor secondary = Theme(colours).secondary();
        colours.setColor(QPalette::WindowText, secondary);
        colours.setColor(QPalette::Text, secondary);
        label_->setPalette(colours);
        following_ = false;
    }

    QLabel* label_;
    bool following_ = false;
};

} // namespace

QLabel* makeSecondaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(Typography::body());
    followSecondaryColour(label);
    return label;
}

void followSecondaryColour(QLabel* label) { new SecondaryColour(label); }

} // namespace Sondrel
