/*
 * Keeps a label's pixmap in step with its palette: a helper object watches the label through an
 * event filter and renders the symbol again on each palette change.
 */
#include "Sondrel/shell/kit/TintedSymbol.h"

#include <QEvent>
#include <QLabel>

#include "Sondrel/shell/style/Icons.h"

namespace Sondrel {

namespace {

// Paints its label's symbol again each time the label's palette changes.
class TintedSymbol final : public QObject {
public:
    TintedSymbol(QLabel* label, std::string symbol, int size, PickColour tint)
        : QObject(label), label_(label), symbol_(std::move(symbol)), size_(size), tint_(std::move(tint)) {
        label->installEventFilter(this);
        paint();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::PaletteChange) paint();
        // False lets the label handle the event itself too.
        return false;
    }

private:
    void paint() {
        label_->setPixmap(Icons::pixmap(symbol_, size_, tint_(label_->palette()), label_->devicePixelRatioF()));
    }

    QLabel* label_;
    std::string symbol_;
    int size_;
    PickColour tint_;
};

} // namespace

void showTintedSymbol(QLabel* label, std::string symbol, int size, PickColour tint) {
    // The label is the QObject parent and deletes the helper, so no pointer to it is kept here.
    new TintedSymbol(label, std::move(symbol), size, std::move(tint));
}

} // namespace Sondrel
