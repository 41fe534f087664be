/*
 * Builds the page for a filter result and keeps it in step with the result, the unit setting and
 * the theme. The setters store their value and call refresh, which rewrites the header texts,
 * hands the rows to the list model and picks the list or the empty message. User actions leave
 * through the two callbacks, onClear and onOpen, and this class does not change its result in
 * response to them. Colours are handled apart from the content: applyColours runs once at
 * construction and again on palette changes.
 */
#include "Sondrel/explore/view/ExtensionFilterView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Sondrel/explore/view/ExtensionFilterListModel.h"
#include "Sondrel/explore/view/ExtensionFilterRowDelegate.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int headerHeight = 40;
constexpr int headerPadding = 14;
constexpr int headerSpacing = 10;

// Starts from the widget's current palette, so the roles not named here keep their colours.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

ExtensionFilterView::ExtensionFilterView(QWidget* parent)
    : QWidget(parent),
      heading_(new QLabel(this)),
      summary_(new QLabel(this)),
      clear_(new QPushButton(tr("Clear Filter"), this)),
      content_(new QStackedWidget(this)),
      list_(new QListView(content_)),
      empty_(new QLabel(content_)),
      rows_(new ExtensionFilterListModel(this)),
      divider_(new QWidget(this)) {
    setObjectName("extensionFilter");
    auto* header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(headerPadding, 0, headerPadding, 0);
    headerRow->setSpacing(headerSpacing);
    heading_->setObjectName("extensionFilterHeading");
    heading_->setFont(Typography::heading());
    heading_->setTextFormat(Qt::PlainText);
    summary_->setObjectName("extensionFilterSummary");
    summary_->setFont(Typography::figures());
    summary_->setTextFormat(Qt::PlainText);
    clear_->setObjectName("clearExtensionFilter");
    clear_->setAccessibleName(tr("Clear Filter"));
    headerRow->addWidget(heading_);
    headerRow->addWidget(summary_);
    headerRow->addStretch(1);
    headerRow->addWidget(clear_);

    divider_->setFixedHeight(1);
    // A plain QWidget fills its background only with this flag set; the Window colour that
    // applyColours gives it then shows as the one-pixel line.
    divider_->setAutoFillBackground(true);

    list_->setObjectName("extensionFilterList");
    list_->setModel(rows_);
    list_->setItemDelegate(new ExtensionFilterRowDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    // The row delegate measures and draws the name with option.font, which the list fills from
    // this font.
    list_->setFont(Typography::body());
    list_->setMouseTracking(true);
    // Holds because the delegate's height depends on fonts and constants, not on a row's text. A
    // delegate with varying heights would need this switched off.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    empty_->setObjectName("extensionFilterEmpty");
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFont(Typography::body());
    empty_->setTextFormat(Qt::PlainText);
    content_->addWidget(list_);
    content_->addWidget(empty_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(divider_);
    column->addWidget(content_, 1);

    // The callbacks are tested at the moment of the click, so they can be assigned or replaced
    // after construction, and an empty one makes the click do nothing.
    connect(clear_, &QPushButton::clicked, this, [this] {
        if (onClear) onClear();
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const InsightRow* row = rows_->row(index.row());
        if (row && onOpen) onOpen(*row);
    });
    // Gives the page its colours and the texts of a default result, so it is complete before the
    // first setResult.
    applyColours();
    refresh();
}

void ExtensionFilterView::setResult(ExtensionFilterResult result) {
    result_ = std::move(result);
    refresh();
}

void ExtensionFilterView::setUseBinaryUnits(bool useBinaryUnits) {
    if (useBinaryUnits == useBinaryUnits_) return;
    useBinaryUnits_ = useBinaryUnits;
    refresh();
}

void ExtensionFilterView::refresh() {
    heading_->setText(result_.heading());
    summary_->setText(result_.countText() + QStringLiteral(" · ") +
                      formatByteCount(result_.totalAllocated, useBinaryUnits_));
    // Passes a copy, because result_ has to stay whole: result() returns it, and a later unit
    // change refreshes from it again.
    rows_->setRows(result_.rows, useBinaryUnits_);
    empty_->setText(result_.emptyMessage());
    // The cast gives both branches of the conditional a common type, QWidget*.
    content_->setCurrentWidget(result_.rows.empty() ? static_cast<QWidget*>(empty_) : list_);
}

void ExtensionFilterView::applyColours() {
    const Theme theme(palette());
    setTextColour(heading_, theme.label());
    setTextColour(summary_, theme.secondary());
    setTextColour(empty_, theme.secondary());
    QPalette line = divider_->palette();
    line.setColor(QPalette::Window, theme.separator());
    divider_->setPalette(line);
}

// The labels and the divider carry palettes with explicit colours, which would stay those of the
// old theme if they were not set again here.
void ExtensionFilterView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        // Our own palette writes come back as palette changes of the labels, not of this view.
        applyColours();
    }
}

} // namespace Sondrel
