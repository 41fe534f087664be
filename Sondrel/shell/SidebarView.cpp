/*
 * Draws the sidebar as a scrolling column of row widgets and turns clicks and keys into picked
 * destinations. New content comes in through show, which either hands new items to the existing
 * rows or rebuilds them all, then marks the selection and the focus ring. Clicks and Return both
 * end in pick, which moves the ring and calls the callback; the selection itself changes only
 * through show. Selection and ring are remembered as destinations, not as indexes or row pointers,
 * so they survive a rebuild. The rows in rows_ keep the same order as the items in sections_, and
 * the in-place update relies on that.
 */
#include "Sondrel/shell/SidebarView.h"

#include <algorithm>

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

constexpr int rowHeight = 28;
constexpr int meterGap = 3;
constexpr int meterHeight = 4;
constexpr int horizontalInset = 14;
constexpr int symbolSize = 16;
constexpr int symbolGap = 8;
constexpr int meterIndent = 24;
constexpr int headerInset = 16;

QFont mediumFigures() {
    QFont font = Typography::figures();
    font.setWeight(QFont::Medium);
    return font;
}

void paintMeter(QPainter& painter, QRectF bar, double fraction, const Theme& theme) {
    const double radius = bar.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.field());
    painter.drawRoundedRect(bar, radius, radius);
    QRectF fill = bar;
    // The clamp keeps the fill inside its track for a fraction below 0 or above 1.
    fill.setWidth(bar.width() * std::clamp(fraction, 0.0, 1.0));
    painter.setBrush(theme.secondary());
    if (fill.width() > 0) painter.drawRoundedRect(fill, radius, radius);
}

// Whether every row of `next` stands where a row of `shown` stands, for the same destination and with
// the same height: then the rows only take their new texts.
bool sameRows(const std::vector<SidebarSection>& next, const std::vector<SidebarSection>& shown) {
    const auto sameRow = [](const SidebarItem& a, const SidebarItem& b) {
        // Whether there is a meter matters because it sets the row's height; its value does not,
        // since a repaint is enough to show a new one.
        return a.destination == b.destination && a.meter.has_value() == b.meter.has_value();
    };
    return std::ranges::equal(next, shown, [&](const SidebarSection& a, const SidebarSection& b) {
        return a.title == b.title && std::ranges::equal(a.items, b.items, sameRow);
    });
}

} // namespace

SidebarRow::SidebarRow(SidebarItem item, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setItem(std::move(item));
}

void SidebarRow::setItem(SidebarItem item) {
    item_ = std::move(item);
    // A screen reader hears the title and the detail together, as in "Overview" alone or a drive's
    // name followed by a comma and its free space.
    setAccessibleName(item_.title + (item_.detail ? QStringLiteral(", ") + *item_.detail : QString()));
    setAccessibleDescription(item_.accessibleValue());
    setToolTip(plainTipText(item_.title));
    update();
}

void SidebarRow::setSelected(bool selected) {
    // SidebarView::show calls this on every row, so the early return limits repainting to the rows
    // whose state changes.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void SidebarRow::setFocusRing(bool shown) {
    if (focusRing_ == shown) return;
    focusRing_ = shown;
    update();
}

QSize SidebarRow::sizeHint() const {
    // A plain row is 28 high and one with a meter 28 + 3 + 4 = 35.
    return {SidebarView::idealWidth, rowHeight + (item_.meter ? meterGap + meterHeight : 0)};
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme(palette());
    const QRectF band = QRectF(rect()).adjusted(6, 1, -6, -1);
    if (selected_ || hovered_) {
        // Selection wins over hover, so the pointer does not change the look of the selected row.
        QColor fill = selected_ ? palette().color(QPalette::Highlight) : theme.field();
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(band, 6, 6);
    }
    if (focusRing_) {
        // Around the band, in the colour of the selection; on a selected row, in its text colour.
        painter.setPen(QPen(selected_ ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(band.adjusted(1, 1, -1, -1), 5, 5);
    }
    const QColor text = selected_ ? palette().color(QPalette::HighlightedText) : theme.label();
    const QColor secondary = selected_ ? palette().color(QPalette::HighlightedText) : theme.secondary();

    const int lineTop = 0;
    const int left = horizontalInset;
    const int right = width() - horizontalInset;
    const QRect symbolRect(left, lineTop + (rowHeight - symbolSize) / 2, symbolSize, symbolSize);
    // The pixmap is asked for at the screen's pixel ratio so that the symbol stays sharp on scaled
    // displays.
    painter.drawPixmap(symbolRect, Icons::pixmap(item_.symbol.toStdString(), symbolSize,
                                                 selected_ ? text : theme.secondary(), devicePixelRatioF()));

    int titleRight = right;
    // The detail is placed first because its width decides where the title must end. In a row 250
    // wide the right edge is 236; a detail 60 wide starts at 176, and the title may run to 172.
    if (item_.detail) {
        const QFont figures = mediumFigures();
        const int detailWidth = QFontMetrics(figures).horizontalAdvance(*item_.detail);
        painter.setFont(figures);
        painter.setPen(secondary);
        painter.drawText(QRect(right - detailWidth, lineTop, detailWidth, rowHeight), Qt::AlignVCenter | Qt::AlignRight,
                         *item_.detail);
        titleRight = right - detailWidth - 4;
    }
    const QFont body = Typography::body();
    painter.setFont(body);
    painter.setPen(text);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: the symbol covers 14
    // to 29, so the title starts at 29 + 1 + 8 = 38.
    const QRect titleRect(symbolRect.right() + 1 + symbolGap, lineTop, 0, rowHeight);
    // A long detail in a narrow row could make this negative; at 0 the title simply gets no room.
    const int titleWidth = std::max(0, titleRight - titleRect.left());
    painter.drawText(QRect(titleRect.left(), lineTop, titleWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(body).elidedText(item_.title, Qt::ElideRight, titleWidth));

    if (item_.meter) {
        // The bar starts at 14 + 24 = 38, level with the title. meterIndent equals symbolSize plus
        // symbolGap and has to change with them.
        const QRectF bar(left + meterIndent, rowHeight - 2, right - left - meterIndent, meterHeight);
        paintMeter(painter, bar, *item_.meter, theme);
    }
}

void SidebarRow::mouseReleaseEvent(QMouseEvent* event) {
    // The pick happens on release and only inside the row, so dragging off the row before letting
    // go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit picked();
}

void SidebarRow::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void SidebarRow::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

SidebarView::SidebarView(std::function<void(const Destination&)> onPick, QWidget* parent)
    : QScrollArea(parent), onPick_(std::move(onPick)) {
    setObjectName(QStringLiteral("sidebar"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    layout_ = new QVBoxLayout(content_);
    layout_->setContentsMargins(0, 8, 0, 8);
    layout_->setSpacing(0);
    setWidget(content_);
    // The rows stand on the viewport, which carries the sidebar colour and the closing line.
    content_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(true);
    applyColours();
}

void SidebarView::paintEvent(QPaintEvent* event) {
    QScrollArea::paintEvent(event);
    // The paint events of a scroll area belong to its viewport, so the painter must open on the
    // viewport and not on this widget.
    QPainter painter(viewport());
    painter.fillRect(QRect(viewport()->width() - 1, 0, 1, viewport()->height()), Theme(palette()).separator());
}

QSize SidebarView::sizeHint() const { return {idealWidth, QScrollArea::sizeHint().height()}; }

void SidebarView::show(std::vector<SidebarSection> sections, const Destination& selected) {
    // Equal sections leave the rows untouched, and only the selection and the ring are brought up
    // to date below.
    if (sections != sections_) {
        // A scan's end and its insights change the figures of rows already shown; making those rows
        // again would cost the frames that show the result.
        const bool inPlace = sameRows(sections, sections_) && !rows_.empty();
        // The old sections are replaced only now because sameRows had to compare against them.
        sections_ = std::move(sections);
        if (inPlace) {
            // One index runs across all sections, since rows_ is flat. It cannot run past the end:
            // sameRows has confirmed equal row counts, section by section.
            std::size_t index = 0;
            for (const SidebarSection& section : sections_)
                for (const SidebarItem& item : section.items) rows_[index++]->setItem(item);
        } else {
            rebuild();
        }
    }
    // A rebuild above has still used the previous selection, so every row is marked again here
    // with the new one.
    selected_ = selected;
    for (SidebarRow* row : rows_) row->setSelected(row->item().destination == selected);
    showRing();
}

void SidebarView::rebuild() {
    // The row widgets are deleted just below, so their pointers have to leave rows_ before
    // anything can reach them.
    rows_.clear();
    // takeAt hands over the layout item but not its widget, so both are deleted. The closing
    // stretch has no widget, and deleting the null pointer does nothing.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Rows added to a shown column are each shown on their own, and each such show asks the display
    // server where the pointer is; added to a hidden one, they are shown with it, in one go.
    const bool shown = content_->isVisibleTo(this);
    if (shown) content_->hide();
    addRows();
    if (shown) content_->show();
    showRing();
}

void SidebarView::addRows() {
    const Theme theme(palette());
    for (const SidebarSection& section : sections_) {
        // Every titled section keeps its heading, with or without rows: the column's layout stays the
        // same whatever the scan holds.
        if (section.title) {
            auto* header = new QLabel(*section.title, content_);
            header->setTextFormat(Qt::PlainText);
            header->setFont(Typography::caption());
            header->setContentsMargins(headerInset, 12, horizontalInset, 4);
            QPalette colours = header->palette();
            colours.setColor(QPalette::WindowText, theme.secondary());
            header->setPalette(colours);
            layout_->addWidget(header);
        }
        for (const SidebarItem& item : section.items) {
            auto* row = new SidebarRow(item, content_);
            // The lambda keeps its own copy, because item refers into sections_, which the next
            // show may replace.
            const Destination destination = item.destination;
            connect(row, &SidebarRow::picked, this, [this, destination] { pick(destination); });
            // A rebuild after a palette change has no show following it, so the selection has to
            // be restored here. Before the first show there is none to restore.
            if (selected_) row->setSelected(item.destination == *selected_);
            rows_.push_back(row);
            layout_->addWidget(row);
        }
    }
    // The stretch takes the spare height, which keeps the rows together at the top. It is added
    // anew each time because rebuild empties the layout.
    layout_->addStretch(1);
}

void SidebarView::pick(const Destination& destination) {
    // The ring follows a mouse pick too, so the next Up or Down starts from the row that was
    // clicked.
    focused_ = destination;
    showRing();
    if (onPick_) onPick_(destination);
}

std::optional<std::size_t> SidebarView::ringIndex() const {
    if (rows_.empty()) return std::nullopt;
    // A remembered destination may have lost its row, such as a drive that is gone; the search
    // then falls through to the next choice. focused_ is left alone, so the ring can return if the
    // row does.
    for (const std::optional<Destination>& wanted : {focused_, selected_}) {
        if (!wanted) continue;
        const auto found = std::ranges::find(rows_, *wanted, [](const SidebarRow* row) { return row->item().destination; });
        if (found != rows_.end()) return std::size_t(found - rows_.begin());
    }
    return 0;
}

void SidebarView::moveRing(int step) {
    const std::optional<std::size_t> at = ringIndex();
    if (!at) return;
    // The sum is signed because stepping up from index 0 would wrap in an unsigned type. The ring
    // stops at the ends: among 5 rows, index 4 plus 1 gives 5 and is clamped back to 4.
    const auto next = std::size_t(std::clamp<std::ptrdiff_t>(std::ptrdiff_t(*at) + step, 0, std::ptrdiff_t(rows_.size()) - 1));
    focused_ = rows_[next]->item().destination;
    showRing();
    ensureWidgetVisible(rows_[next], 0, 0);
}

void SidebarView::showRing() {
    // Without focus no row is given the ring, while focused_ still remembers where it was.
    const std::optional<std::size_t> at = hasFocus() ? ringIndex() : std::nullopt;
    for (std::size_t index = 0; index < rows_.size(); ++index) rows_[index]->setFocusRing(at && *at == index);
}

bool SidebarView::isOwnKey(const QKeyEvent& event) {
    // Keypad Enter carries the keypad modifier and must still count. With Ctrl, Shift or another
    // modifier the key is left to others.
    if (event.modifiers() & ~Qt::KeypadModifier) return false;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return true;
    default: return false;
    }
}

bool SidebarView::event(QEvent* event) {
    // A page's own Return (the start screen opens its first scan with it) must not take the key from
    // the focused sidebar.
    if (event->type() == QEvent::ShortcutOverride && isOwnKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override tells Qt to deliver the key as an ordinary press, which then
        // reaches keyPressEvent, instead of triggering a shortcut.
        event->accept();
        return true;
    }
    return QScrollArea::event(event);
}

void SidebarView::keyPressEvent(QKeyEvent* event) {
    if (!isOwnKey(*event)) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up: moveRing(-1); return;
    case Qt::Key_Down: moveRing(1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Only here does the keyboard go anywhere: moving the ring never navigates or scans.
        if (const std::optional<std::size_t> at = ringIndex()) pick(rows_[*at]->item().destination);
        return;
    default: QScrollArea::keyPressEvent(event);
    }
}

void SidebarView::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    // Pins the ring to a definite row on entry. From then on a change of selection does not move
    // it, as ringIndex prefers focused_.
    if (const std::optional<std::size_t> at = ringIndex()) focused_ = rows_[*at]->item().destination;
    showRing();
}

void SidebarView::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    showRing();
}

void SidebarView::applyColours() {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme(palette()).sidebar());
    // The colour goes on the viewport only. Setting this widget's own palette would send another
    // PaletteChange and lead back here through changeEvent.
    viewport()->setPalette(colours);
}

void SidebarView::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        // Headings copy a theme colour into their own palette when they are made, so they have to
        // be made again to take the new one.
        rebuild();
    }
}

} // namespace Sondrel
