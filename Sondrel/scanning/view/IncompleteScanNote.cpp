/*
 * Shows a warning symbol beside a single line of text that is cut to fit. The full text is kept in
 * text_, and the label only ever receives the result of elide, which runs again whenever the text
 * or the width changes.
 */
#include "Sondrel/scanning/view/IncompleteScanNote.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/TintedSymbol.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

// Used both for the row's layout and for the width left to the text in elide, so the two stay in
// step.
constexpr int iconSize = 14;
constexpr int spacing = 5;

} // namespace

IncompleteScanNote::IncompleteScanNote(QString text, const QString& identifier, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), icon_(new QLabel(this)), label_(new QLabel(this)) {
    setObjectName(identifier);
    setAccessibleName(text_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    showTintedSymbol(icon_, "exclamationmark.circle", iconSize,
                     themeColour(&Theme::secondary));
    icon_->setAccessibleName(QString());
    icon_->setFixedSize(iconSize, iconSize);
    // Keeps Qt from reading markup in the text as formatting.
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(Typography::body());
    followSecondaryColour(label_);
    label_->setToolTip(plainTipText(text_));
    label_->setMinimumWidth(0);
    // The label's own text width is ignored, so a long text cannot hold the note wide and keep it
    // from shrinking.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    elide();
}

QString IncompleteScanNote::shownText() const { return label_->text(); }

// Lets the note shrink to the symbol alone.
QSize IncompleteScanNote::minimumSizeHint() const { return {iconSize, label_->sizeHint().height()}; }

void IncompleteScanNote::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elide();
}

void IncompleteScanNote::setText(QString text) {
    text_ = std::move(text);
    setAccessibleName(text_);
    label_->setToolTip(plainTipText(text_));
    elide();
}

void IncompleteScanNote::elide() {
    // Line breaks in the text would make a second line; the note is one line whatever it holds.
    QString line = text_;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A note 200 wide leaves 200 - 14 - 5 = 181 for the text. At width zero the text's full length
    // is used, so it is not cut; at the minimum width the result is negative and is raised to zero
    // below.
    const int available = width() > 0 ? width() - iconSize - spacing : QFontMetrics(label_->font()).horizontalAdvance(line);
    label_->setText(QFontMetrics(label_->font()).elidedText(line, Qt::ElideRight, std::max(0, available)));
}

} // namespace Sondrel
