/*
 * Shows the model's selection chain as a row of clickable crumbs, rebuilt whole by each refresh().
 * The chain read there stays in chain_, and copy() takes its last node, so what is copied matches
 * the crumbs last drawn. A click on a crumb goes to the model's activate(). The bar connects to no
 * signal of the model, so its owner calls refresh() after a change; a palette change rebuilds the
 * row by itself.
 */
#include "Sondrel/explore/view/PathBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/Pasteboard.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Tarnwick/model/values/NodeFlags.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

namespace {

constexpr int chevronPoints = 8;

// Sets both text roles, so the colour holds whether the style draws the widget's text as a label's
// or as a button's.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

PathBar::PathBar(ExploreViewModel& model, std::function<void()> onQuickLook, QWidget* parent)
    : QWidget(parent), model_(&model), onQuickLook_(std::move(onQuickLook)) {
    setObjectName(QStringLiteral("pathBar"));
    setAccessibleName(QStringLiteral("pathBar"));
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(12, 6, 12, 6);
    bar->setSpacing(8);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Hidden bars still keep a range and a value; refresh() uses the horizontal one to scroll.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the crumb widget widen to the viewport when the crumbs are short; the stretch at the
    // end of the row then keeps them at the left.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    crumbs_ = new QWidget;
    crumbs_->setAutoFillBackground(false);
    crumbRow_ = new QHBoxLayout(crumbs_);
    crumbRow_->setContentsMargins(0, 0, 0, 0);
    crumbRow_->setSpacing(4);
    // The layout is installed before this call, as QScrollArea requires for its widget to show.
    // The scroll area also becomes the owner of crumbs_, which was made without a parent.
    scroll_->setWidget(crumbs_);
    bar->addWidget(scroll_, 1);

    quickLook_ = new QToolButton(this);
    quickLook_->setObjectName(QStringLiteral("pathBarQuickLook"));
    quickLook_->setAccessibleName(tr("Quick Look"));
    quickLook_->setToolTip(tr("Quick Look (Space)"));
    quickLook_->setAutoRaise(true);
    quickLook_->setIconSize({14, 14});
    connect(quickLook_, &QToolButton::clicked, this, [this] {
        if (onQuickLook_) onQuickLook_();
    });
    bar->addWidget(quickLook_);

    copy_ = new QPushButton(tr("Copy"), this);
    copy_->setObjectName(QStringLiteral("pathBarCopy"));
    copy_->setFont(Typography::caption());
    copy_->setAttribute(Qt::WA_MacSmallSize);
    connect(copy_, &QPushButton::clicked, this, &PathBar::copy);
    bar->addWidget(copy_);
    // Comes last because refresh() uses the scroll area, the crumb row and the Quick Look button,
    // whose pointers are set only above.
    refresh();
}

void PathBar::refresh() {
    // The guarded pointer turns null when the model is destroyed; the bar then keeps its last
    // crumbs.
    if (model_ == nullptr) return;
    chain_ = model_->selectionChain();
    while (QLayoutItem* item = crumbRow_->takeAt(0)) {
        // A crumb may be the sender of the click that brought this refresh.
        if (QWidget* widget = item->widget()) {
            // deleteLater() waits for the event loop, so the old crumb is hidden at once or it
            // would show among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it does not delete its widget.
        // The stretch at the end has no widget and is freed here alone.
        delete item;
    }
    // Chevrons go between crumbs only: a chain of three nodes gives three crumbs and two chevrons,
    // and an empty chain just the stretch.
    for (std::size_t index = 0; index < chain_.size(); ++index) {
        if (index > 0) addChevron();
        addCrumb(chain_[index]);
    }
    crumbRow_->addStretch(1);

    const std::optional<int32_t> selected = model_->selectedNode();
    // With nothing selected this is false before the flags are read, so a chain that ends at the
    // folder in focus shows no Quick Look.
    const bool isFile =
        selected && !model_->tree()->flags(*selected).contains(Tarnwick::NodeFlags::directory);
    quickLook_->setVisible(onQuickLook_ && isFile);
    quickLook_->setIcon(Icons::pixmap("eye", 14, Theme(palette()).secondary(), devicePixelRatioF()));
    // The end of the chain is what matters: keep it in view.
    crumbs_->adjustSize();
    scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->maximum());
    const int height = crumbs_->sizeHint().height();
    scroll_->setFixedHeight(height);
}

void PathBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The crumbs, chevrons and Quick Look symbol take their colours from the palette when laid out.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void PathBar::copy() {
    // Checked before the pasteboard is cleared, so a copy with nothing to give leaves the earlier
    // contents alone.
    if (model_ == nullptr || chain_.empty() || model_->pasteboard() == nullptr) return;
    const std::string path = model_->tree()->fullPath(chain_.back());
    // Text holds no other bytes than UTF-8; invalid sequences are repaired.
    model_->pasteboard()->clear();
    model_->pasteboard()->setText(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
}

// The row also holds chevron labels and the stretch, whose widget is null; the cast gives null for
// both, which leaves the crumbs in chain order.
std::vector<QToolButton*> PathBar::crumbButtons() const {
    std::vector<QToolButton*> buttons;
    for (int index = 0; index < crumbRow_->count(); ++index) {
        auto* button = qobject_cast<QToolButton*>(crumbRow_->itemAt(index)->widget());
        if (button != nullptr) buttons.push_back(button);
    }
    return buttons;
}

void PathBar::addChevron() {
    auto* chevron = new QLabel(crumbs_);
    chevron->setObjectName(QStringLiteral("pathBarChevron"));
    chevron->setPixmap(Icons::pixmap("chevron.right", chevronPoints, Theme(palette()).secondary(), devicePixelRatioF()));
    crumbRow_->addWidget(chevron, 0, Qt::AlignVCenter);
    // Shown now, so that the bar measures it at once.
    chevron->show();
}

void PathBar::addCrumb(int32_t node) {
    auto* button = new QToolButton(crumbs_);
    button->setObjectName(QStringLiteral("pathBarCrumb"));
    button->setText(displayText(model_->tree()->name(node)));
    button->setFont(Typography::caption());
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px 2px; background: transparent; }"));
    button->setCursor(Qt::PointingHandCursor);
    setTextColor(button, Theme(palette()).secondary());
    // The click handler holds its own guarded pointer and the node's number, so it does nothing
    // once the model is gone.
    QPointer<ExploreViewModel> model = model_;
    connect(button, &QToolButton::clicked, this, [model, node] {
        if (model != nullptr) model->activate(node);
    });
    crumbRow_->addWidget(button, 0, Qt::AlignVCenter);
    button->show();
}

} // namespace Sondrel
