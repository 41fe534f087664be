#include "Sondrel/shell/kit/ScreenTitle.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include "Sondrel/shell/kit/HelpButton.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

// The widest a title asks to be: a longer one is cut rather than widening the window.
constexpr int longestTitle = 420;

} // namespace

ScreenTitle::ScreenTitle(const QString& title, QWidget* parent) : ScreenTitle(title, std::nullopt, parent) {}

ScreenTitle::ScreenTitle(const QString& title, std::optional<QString> help, QWidget* parent)
    : QWidget(parent), title_(title) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    label_ = new QLabel(this);
    label_->setObjectName("screenTitle");
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(Typography::heading());
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(label_, 1);
    // The label's own width decides the cut: the layout may place it after this widget's resize.
    label_->installEventFilter(this);
    if (help) {
        help_ = new HelpButton(*help, this);
        layout->addWidget(help_);
    }
    // Never wider than the title asks: the help button stays beside the title, and the toolbar's room
    // goes to the spacer between the title and the actions.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setTitle(title);
}

QString ScreenTitle::title() const { return title_; }

void ScreenTitle::setTitle(const QString& title) {
    title_ = title;
    label_->setAccessibleName(title);
    label_->setToolTip(plainTipText(title));
    updateGeometry();
    fit();
}

QSize ScreenTitle::sizeHint() const {
    const QFontMetrics metrics(label_->font());
    // Two spare pixels: the advance is rounded, and a title that fits must never be cut.
    int width = std::min(metrics.horizontalAdvance(title_) + 2, longestTitle) + 16;
    if (help_) width += 6 + help_->sizeHint().width();
    return {width, std::max(metrics.height(), help_ ? help_->sizeHint().height() : 0)};
}

void ScreenTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

bool ScreenTitle::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && event->type() == QEvent::Resize) fit();
    return QWidget::eventFilter(watched, event);
}

void ScreenTitle::fit() {
    const int room = std::max(label_->width(), 1);
    label_->setText(QFontMetrics(label_->font()).elidedText(title_, Qt::ElideRight, room));
}

} // namespace Sondrel
