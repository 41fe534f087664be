/*
 * Makes labels that recompute their text colour from the theme whenever their palette changes, so
 * a switch of colour scheme reaches them.
 */
#include "Sondrel/insights/SecondaryLabel.h"

#include <QEvent>
#include <QLabel>

#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"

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
        // setPalette sends another PaletteChange to this label, so the flag is raised first;
        // without it changeEvent would call follow again from inside itself.
        following_ = true;
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Theme(colours).secondary());
        setPalette(colours);
        following_ = false;
    }

    bool following_ = false;
};

} // namespace

QLabel* makeSecondaryLabel(const QString& text, QWidget* parent) { return new SecondaryLabel(text, parent); }

} // namespace Sondrel
