/*
 * Lays out the components of a path as labels with chevrons between them, in a scroll area whose
 * scroll bars are hidden, beside a copy button. The one path to the screen is rebuild(), which
 * throws the labels away and makes them again from the model; it runs through the refresher and on
 * a palette change. No separate list of components is kept: components() and chevronCount() read
 * the layout back, telling the labels apart by object name.
 */
#include "Sondrel/insights/view/InsightPathBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>

#include "Sondrel/insights/actions/InsightRowActions.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Tarnwick/text/Utf8.h"

namespace Sondrel {

namespace {

// Crumbs and chevrons are both QLabels, so these names are what separates them when the layout is
// read back.
const QString chevronName = QStringLiteral("pathBarChevron");
const QString componentName = QStringLiteral("pathBarComponent");

// A right-pointing chevron 8 points tall, drawn in the semibold stroke of the crumbs.
QPixmap chevron(const QColor& colour, double ratio) {
    const int side = 8;
    // At a ratio of 2 the pixmap is 16 by 16 real pixels, while the path below is still drawn in
    // coordinates from 0 to 8. The ratio has to be set before the painter opens, and the fill is
    // needed because a new pixmap's contents are undefined.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(2.5, 1);
    path.lineTo(5.5, 4);
    path.lineTo(2.5, 7);
    painter.drawPath(path);
    return pixmap;
}

} // namespace

InsightPathBar::InsightPathBar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("pathBar"));
    setAccessibleName(QStringLiteral("pathBar"));
    setMinimumHeight(leastHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(8);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    // A scroll area asks for room for scroll bars it never shows; the bar is as tall as its button.
    scroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    scroll_->viewport()->setAutoFillBackground(false);
    crumbs_ = new QWidget;
    crumbs_->setAutoFillBackground(false);
    crumbsLayout_ = new QHBoxLayout(crumbs_);
    crumbsLayout_->setContentsMargins(0, 0, 0, 0);
    crumbsLayout_->setSpacing(4);
    // The scroll area takes ownership of crumbs_, which was made without a parent. Its layout is
    // attached first, as QScrollArea requires.
    scroll_->setWidget(crumbs_);
    layout->addWidget(scroll_, 1);

    copy_ = new QPushButton(tr("Copy"), this);
    copy_->setObjectName(QStringLiteral("pathBarCopy"));
    copy_->setAccessibleName(QStringLiteral("pathBarCopy"));
    copy_->setFont(Typography::caption());
    // Asks the model at the time of the click and does not read the crumbs on show.
    connect(copy_, &QPushButton::clicked, this, [this] { InsightRowActions::copyRowPaths(model_); });
    layout->addWidget(copy_);

    // Comes last because rebuild() uses both crumbsLayout_ and copy_, which must exist by the
    // first refresh.
    auto* refresher = new ObservedRefresh(this, [this] { rebuild(); });
    refresher->refreshNow();
}

void InsightPathBar::rebuild() {
    // takeAt hands over the item, but deleting an item does not delete its widget, so both are
    // deleted. The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = crumbsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Theme theme(palette());
    bool first = true;
    for (const std::string& component : InsightRowActions::selectedRowPathComponents(model_)) {
        // A chevron goes before each component but the first: three components get two chevrons,
        // and an empty path gets none.
        if (!first) {
            auto* mark = new QLabel(crumbs_);
            mark->setObjectName(chevronName);
            mark->setPixmap(chevron(theme.secondary(), devicePixelRatioF()));
            mark->setAccessibleName(QString());
            crumbsLayout_->addWidget(mark);
        }
        first = false;
        // Names on disk need not be valid UTF-8, so the bytes are repaired before conversion; the
        // plain format keeps a name that looks like markup from being rendered as such.
        auto* label = new QLabel(QString::fromStdString(Tarnwick::text::repairedUtf8(component)), crumbs_);
        label->setObjectName(componentName);
        label->setTextFormat(Qt::PlainText);
        label->setFont(Typography::caption());
        followSecondaryColour(label);
        crumbsLayout_->addWidget(label);
    }
    crumbsLayout_->addStretch(1);
    // Depends on the acting rows and not on the crumbs, to match what the button copies.
    copy_->setEnabled(!InsightRowActions::actingInsightRows(model_).empty());
}

QStringList InsightPathBar::components() const {
    QStringList texts;
    for (int index = 0; index < crumbsLayout_->count(); ++index) {
        // The stretch yields a null widget, which qobject_cast passes through as null.
        const auto* label = qobject_cast<QLabel*>(crumbsLayout_->itemAt(index)->widget());
        if (label && label->objectName() == componentName) texts << label->text();
    }
    return texts;
}

int InsightPathBar::chevronCount() const {
    int count = 0;
    for (int index = 0; index < crumbsLayout_->count(); ++index) {
        const QWidget* widget = crumbsLayout_->itemAt(index)->widget();
        if (widget && widget->objectName() == chevronName) ++count;
    }
    return count;
}

void InsightPathBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The chevrons are painted in the palette's colours when the path is laid out.
    if (event->type() == QEvent::PaletteChange) rebuild();
}

void InsightPathBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), Theme(palette()).separator());
}

} // namespace Sondrel
