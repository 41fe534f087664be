/*
 * Stacks up to two status rows above a one-pixel divider and swaps the whole stack when its
 * content changes. setLines compares the new values with lines_ and calls rebuild if they differ;
 * rebuild deletes the old widgets and makes new ones from lines_. Nothing in a row is updated in
 * place, so a pointer to a row must not be kept across a rebuild. A press on the scan row goes
 * through that row's callback to the function given to the constructor.
 */
#include "Sondrel/shell/TopStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Sondrel/shell/style/PaletteColour.h"
#include "Sondrel/shell/kit/Spinner.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// A label that keeps one line and loses characters in the middle when it is too narrow.
class MiddleElidedLabel : public QWidget {
public:
    MiddleElidedLabel(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
        setFont(Typography::body());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setAccessibleName(text_);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()}; }
    // The zero minimum width lets the layout make the label narrower than its text, which is when
    // the eliding in paintEvent takes effect.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Theme(palette()).label());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text_, Qt::ElideMiddle, width()));
    }

private:
    QString text_;
};

// One line: spinner, message, and the link when given; a click anywhere on it is a press.
class StripRow : public QWidget {
public:
    StripRow(const QString& text, std::optional<QString> link, std::function<void()> onPress, QWidget* parent)
        : QWidget(parent), onPress_(std::move(onPress)) {
        setAutoFillBackground(true);
        followPaletteColour(this, [](const QPalette& colours) { return Theme(colours).field(); }, {QPalette::Window});
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 6, 14, 6);
        row->setSpacing(8);
        row->addWidget(new Spinner(14, this));
        // The stretch of 1 gives the label all the spare width, which pushes the link to the right
        // edge.
        row->addWidget(new MiddleElidedLabel(text, this), 1);
        if (link) {
            row->addSpacing(8);
            auto* linkLabel = new QLabel(*link, this);
            linkLabel->setTextFormat(Qt::PlainText);
            linkLabel->setFont(Typography::body());
            followPaletteColour(linkLabel, [](const QPalette& colours) { return colours.color(QPalette::Link); },
                                {QPalette::WindowText});
            row->addWidget(linkLabel);
        }
        if (onPress_) setCursor(Qt::PointingHandCursor);
    }

protected:
    // The release must still lie inside the row, so dragging off before letting go cancels the
    // press.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (onPress_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onPress_();
    }

private:
    std::function<void()> onPress_;
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The field colour goes down first, so a translucent separator colour blends with it and
        // not with whatever lies behind the strip.
        painter.fillRect(rect(), Theme(palette()).field());
        painter.fillRect(rect(), Theme(palette()).separator());
    }
};

} // namespace

TopStrip::TopStrip(std::function<void()> onShowScan, QWidget* parent)
    : QWidget(parent), onShowScan_(std::move(onShowScan)), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("topStrip"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // With the default Lines this adds the divider alone.
    rebuild();
}

void TopStrip::setLines(const Lines& lines) {
    // A rebuild would replace the spinners with new ones, so equal lines leave the rows untouched.
    if (lines == lines_) return;
    lines_ = lines;
    rebuild();
}

void TopStrip::rebuild() {
    // takeAt hands over the layout item but leaves the widget a child of the strip, so both are
    // deleted here. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (lines_.scanning) {
        // The lambda itself is never empty, so this row shows the hand cursor even without an
        // onShowScan_; that one is tested at the press.
        auto* scan = new StripRow(lines_.scanStatus, tr("Show"), [this] { if (onShowScan_) onShowScan_(); }, this);
        scan->setObjectName(QStringLiteral("scanStrip"));
        scan->setToolTip(tr("Show the scan's progress"));
        scan->setAccessibleName(lines_.scanStatus);
        layout_->addWidget(scan);
    }
    if (lines_.opening) {
        // With no link and an empty callback, the row keeps the normal cursor and ignores clicks.
        auto* opening = new StripRow(*lines_.opening, std::nullopt, {}, this);
        opening->setObjectName(QStringLiteral("openingStrip"));
        opening->setAccessibleName(*lines_.opening);
        layout_->addWidget(opening);
    }
    layout_->addWidget(new Divider(this));
}

} // namespace Sondrel
