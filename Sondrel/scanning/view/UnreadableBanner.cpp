#include "Sondrel/scanning/view/UnreadableBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/shell/style/PaletteColour.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/TintedSymbol.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

constexpr double cornerRadius = 10;

QFont titleFont() { return Typography::system(12.5, QFont::DemiBold); }

// A path on one line that gives up its head first, so the end stays readable; the whole path is the
// tooltip.
class HeadElidedLabel : public QLabel {
public:
    HeadElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setTextFormat(Qt::PlainText);
        setToolTip(plainTipText(text));
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(full_), fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {40, fontMetrics().height()}; }
    QString fullText() const { return full_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(full_, Qt::ElideLeft, contentsRect().width());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString full_;
};

} // namespace

UnreadableBanner::UnreadableBanner(UnreadableBannerModel model, std::function<void()> onFix,
                                   const PlatformWording& wording, QWidget* parent)
    : QFrame(parent), model_(std::move(model)), onFix_(std::move(onFix)) {
    setObjectName("unreadableBanner");
    setAccessibleName(model_.title);
    const int vertical = model_.accessWasOff ? 12 : 8;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, vertical, 12, vertical);
    column->setSpacing(4);
    column->addWidget(makeFirstLine(wording));
    items_ = makeItems();
    items_->setVisible(false);
    column->addWidget(items_);
}

QWidget* UnreadableBanner::makeFirstLine(const PlatformWording& wording) {
    // Without access the title and its symbol warn; otherwise they keep the label colour they inherit.
    const bool warns = model_.accessWasOff;
    const PickColour titleColour = [warns](const QPalette& colours) {
        const Theme theme(colours);
        return warns ? theme.tagReview() : theme.label();
    };
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* symbol = new QLabel(line);
    symbol->setObjectName("unreadableSymbol");
    showTintedSymbol(symbol, warns ? "exclamationmark.triangle" : "lock", 14, titleColour);
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* title = new QLabel(model_.title, line);
    title->setObjectName("unreadableTitle");
    title->setTextFormat(Qt::PlainText);
    title->setFont(titleFont());
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (warns) followPaletteColour(title, titleColour, {QPalette::WindowText});
    row->addWidget(title, 0, Qt::AlignTop);

    auto* summary = new QLabel(model_.summary, line);
    summary->setObjectName("unreadableSummary");
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setFont(Typography::caption());
    summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    followSecondaryColour(summary);
    // The title's first baseline and the summary's sit together: the caption is a little smaller.
    summary->setContentsMargins(0, (QFontMetrics(titleFont()).ascent() - QFontMetrics(summary->font()).ascent()), 0, 0);
    row->addWidget(summary, 1, Qt::AlignTop);
    row->addSpacing(8);

    toggle_ = new QPushButton(tr("Show Items"), line);
    toggle_->setObjectName("unreadableToggle");
    toggle_->setFlat(true);
    toggle_->setCursor(Qt::PointingHandCursor);
    toggle_->setFont(Typography::caption());
    followPaletteColour(toggle_, [](const QPalette& colours) { return colours.color(QPalette::Link); },
                        {QPalette::WindowText, QPalette::ButtonText});
    connect(toggle_, &QPushButton::clicked, this, [this] { setShowsItems(!showsItems_); });
    row->addWidget(toggle_, 0, Qt::AlignTop);

    if (model_.offersFix && onFix_) {
        auto* fix = new QPushButton(wording.accessFixButton, line);
        fix->setObjectName("unreadableFix");
        connect(fix, &QPushButton::clicked, this, [this] {
            if (onFix_) onFix_();
        });
        row->addWidget(fix, 0, Qt::AlignTop);
    }
    return line;
}

QWidget* UnreadableBanner::makeItems() {
    auto* items = new QWidget(this);
    items->setObjectName("unreadableItems");
    auto* column = new QVBoxLayout(items);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(3);
    for (const UnreadableBannerModel::Row& entry : model_.rows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* path = new HeadElidedLabel(displayText(entry.path), items);
        path->setObjectName("unreadableRowPath");
        path->setFont(Typography::caption());
        row->addWidget(path, 1);
        auto* reason = new QLabel(entry.reason, items);
        reason->setObjectName("unreadableRowReason");
        reason->setTextFormat(Qt::PlainText);
        reason->setFont(Typography::caption());
        reason->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        followSecondaryColour(reason);
        row->addWidget(reason, 0);
        column->addLayout(row);
    }
    if (model_.more >= 1) {
        auto* more = new QLabel(tr("and %1 more").arg(model_.more), items);
        more->setObjectName("unreadableMore");
        more->setTextFormat(Qt::PlainText);
        more->setFont(Typography::caption());
        followSecondaryColour(more);
        column->addWidget(more);
    }
    return items;
}

void UnreadableBanner::setShowsItems(bool shows) {
    showsItems_ = shows;
    items_->setVisible(shows);
    toggle_->setText(shows ? tr("Hide Items") : tr("Show Items"));
}

void UnreadableBanner::paintEvent(QPaintEvent*) {
    const Theme theme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    QColor fill = model_.accessWasOff ? theme.tagReview() : theme.card();
    if (model_.accessWasOff) fill.setAlphaF(0.1f);
    QColor stroke = model_.accessWasOff ? theme.tagReview() : theme.separator();
    if (model_.accessWasOff) stroke.setAlphaF(0.5f);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(shape);
}

} // namespace Sondrel
