/*
 * Turns the model's chain of nodes into a row of widgets in two stages. refresh() copies the
 * chain, measures each text, works out the ideal width of the three arrangements through the
 * static functions, and passes the chosen one to rebuild(), which drops the old row and makes new
 * widgets. The static functions work on plain numbers, so the choice needs no widget. The
 * measuring stage must use the same fonts, padding and separator size as the add functions, or the
 * choice will not match what is drawn. A click only calls focusNode() on the model; the row
 * changes at the next refresh().
 */
#include "Sondrel/explore/view/Breadcrumb.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

namespace {

// A flat crumb button draws its text with this much room on each side.
constexpr double buttonPadding = 2;
// Shared by measure() and addMenu(), so that the width reserved for the menu button is that of the
// text it shows.
const QString ellipsis = QStringLiteral("\u2026");

// The menu indicator is hidden at zero width because measure() counts only the text and the
// padding of a button.
QString flatButtonStyle() {
    return QStringLiteral("QToolButton { border: none; padding: 0px %1px; background: transparent; }"
                          "QToolButton::menu-indicator { image: none; width: 0px; }")
        .arg(int(buttonPadding));
}

// Sets both roles because a label draws its text with WindowText and a tool button with
// ButtonText.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

// Splits the chain without losing or reordering a node. For {0, 4, 9, 12}, middleCollapsed gives
// leading {0}, menu {4, 9}, trailing {12}; allButLastCollapsed gives an empty leading part, menu
// {0, 4, 9}, trailing {12}. A chain too short to have anything to collapse comes back whole in
// leading, so a menu is never made empty next to a trailing crumb.
Breadcrumb::Parts Breadcrumb::parts(const std::vector<int32_t>& crumbs, Arrangement arrangement) {
    if (crumbs.empty()) return {};
    const int32_t last = crumbs.back();
    switch (arrangement) {
    case Arrangement::full: return {crumbs, {}, {}};
    case Arrangement::middleCollapsed:
        if (crumbs.size() <= 2) return {crumbs, {}, {}};
        return {{crumbs.front()}, {crumbs.begin() + 1, crumbs.end() - 1}, {last}};
    case Arrangement::allButLastCollapsed:
        if (crumbs.size() == 1) return {crumbs, {}, {}};
        return {{}, {crumbs.begin(), crumbs.end() - 1}, {last}};
    }
    return {crumbs, {}, {}};
}

// With crumbs 50, 40, 30 and 60 wide, separator 9, menu 16 and spacing 4, middleCollapsed adds 50
// + 9 + 16 + 9 + 60 = 144 for five items, plus four gaps of 4, which makes 160. The order of items
// and separators here mirrors rebuild(); a change to one needs the same change in the other.
double Breadcrumb::idealWidth(const Parts& parts, const std::vector<int32_t>& crumbs, const Widths& widths) {
    // Widths are stored by position in the chain, so the node's position is looked up first; a
    // position with no measured width counts as 0.
    const auto widthOf = [&](int32_t node) {
        const auto at = std::find(crumbs.begin(), crumbs.end(), node);
        const auto index = static_cast<std::size_t>(at - crumbs.begin());
        return index < widths.crumbs.size() ? widths.crumbs[index] : 0.0;
    };
    double total = 0;
    int items = 0;
    const auto add = [&](double width) {
        total += width;
        ++items;
    };
    for (std::size_t index = 0; index < parts.leading.size(); ++index) {
        if (index > 0) add(widths.separator);
        add(widthOf(parts.leading[index]));
    }
    if (!parts.menu.empty()) {
        if (!parts.leading.empty()) add(widths.separator);
        add(widths.menu);
    }
    for (int32_t node : parts.trailing) {
        if (!parts.leading.empty() || !parts.menu.empty()) add(widths.separator);
        add(widthOf(node));
    }
    // An empty row has no items, and the max keeps it from getting a negative gap.
    return total + widths.spacing * std::max(0, items - 1);
}

// For ideal widths {231, 160, 93}, 200 available gives middleCollapsed. With 90 available nothing
// fits and the last arrangement is returned all the same; refresh() then shortens the current
// name.
Breadcrumb::Arrangement Breadcrumb::choose(const std::array<double, 3>& ideal, double available) {
    constexpr std::array order{Arrangement::full, Arrangement::middleCollapsed, Arrangement::allButLastCollapsed};
    for (std::size_t index = 0; index < order.size(); ++index) {
        // A width that is not a number fits nowhere.
        if (ideal[index] <= available) return order[index];
    }
    return Arrangement::allButLastCollapsed;
}

Breadcrumb::Breadcrumb(ExploreViewModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
    setObjectName(QStringLiteral("exploreBreadcrumb"));
    setAccessibleName(QStringLiteral("exploreBreadcrumb"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(int(spacing));
    // Maximum makes the size hint an upper limit: a layout may squeeze the row but not stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void Breadcrumb::setMaxWidth(double width) {
    // NaN becomes 0 here also because it equals nothing, itself included, so the test for an
    // unchanged width below would never hold.
    const double clean = std::isnan(width) || width < 0 ? 0 : width;
    if (clean == maxWidth_) return;
    maxWidth_ = clean;
    refresh();
}

QString Breadcrumb::nameOf(int32_t node) const { return displayText(model_->tree()->name(node)); }

// The last crumb is measured in the heading font without padding, as addCurrent() makes it a plain
// label; the others are body text in padded buttons. A button text 41.3 wide counts as 42 + 4 =
// 46.
Breadcrumb::Widths Breadcrumb::measure(const std::vector<int32_t>& crumbs) const {
    const QFontMetricsF crumbMetrics(Typography::body());
    const QFontMetricsF currentMetrics(Typography::heading());
    Widths widths;
    widths.spacing = spacing;
    widths.separator = separatorPoints;
    widths.menu = std::ceil(crumbMetrics.horizontalAdvance(ellipsis)) + 2 * buttonPadding;
    for (std::size_t index = 0; index < crumbs.size(); ++index) {
        const QString name = nameOf(crumbs[index]);
        widths.crumbs.push_back(index + 1 == crumbs.size()
                                    ? std::ceil(currentMetrics.horizontalAdvance(name))
                                    : std::ceil(crumbMetrics.horizontalAdvance(name)) + 2 * buttonPadding);
    }
    return widths;
}

void Breadcrumb::refresh() {
    if (model_ == nullptr) return;
    crumbs_ = model_->crumbs();
    const Widths widths = measure(crumbs_);
    std::array<double, 3> ideal{};
    constexpr std::array order{Arrangement::full, Arrangement::middleCollapsed, Arrangement::allButLastCollapsed};
    for (std::size_t index = 0; index < order.size(); ++index)
        ideal[index] = idealWidth(parts(crumbs_, order[index]), crumbs_, widths);
    // choose() returns an enum value, and that value is used below as an index into ideal, so the
    // order array must follow the order in which Arrangement declares its values.
    arrangement_ = choose(ideal, maxWidth_);
    const Parts chosen = parts(crumbs_, arrangement_);
    const double wanted = ideal[static_cast<std::size_t>(arrangement_)];
    // Only the current crumb gives way when even the narrowest row is too wide.
    const double currentWidth = widths.crumbs.empty() ? 0 : widths.crumbs.back();
    // The whole excess is taken from the current name. If the row wants 93, may take 80 and the
    // name is 60 wide, 13 is too much and the name gets 47. When the row fits, the name keeps its
    // full width.
    const double room = std::max(0.0, currentWidth - std::max(0.0, wanted - maxWidth_));
    rebuild(chosen, room);
    // The size hint comes from the new row, so the parent layout has to be told to ask for it
    // again.
    updateGeometry();
}

void Breadcrumb::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The crumbs take their colours from the palette when they are laid out.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void Breadcrumb::rebuild(const Parts& parts, double currentRoom) {
    // Old items may be the sender of the click that brought this refresh: they go on the next turn.
    while (QLayoutItem* item = row_->takeAt(0)) {
        // The widget is hidden at once because deleteLater() leaves it on screen until the event
        // loop runs. Deleting the layout item afterwards does not delete its widget.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Cleared because the widgets they point to are about to be deleted. They stay null if the new
    // row has no menu or no current crumb.
    more_ = nullptr;
    current_ = nullptr;
    for (std::size_t index = 0; index < parts.leading.size(); ++index) {
        if (index > 0) addSeparator();
        const int32_t node = parts.leading[index];
        // In an arrangement that collapses nothing the current crumb is the last of leading, not
        // in trailing, so it has to be recognised here to become a label and not a button.
        if (!crumbs_.empty() && node == crumbs_.back()) addCurrent(node, currentRoom);
        else addCrumbButton(node);
    }
    if (!parts.menu.empty()) {
        if (!parts.leading.empty()) addSeparator();
        addMenu(parts.menu);
    }
    for (int32_t node : parts.trailing) {
        if (!parts.leading.empty() || !parts.menu.empty()) addSeparator();
        addCurrent(node, currentRoom);
    }
}

void Breadcrumb::addSeparator() {
    auto* chevron = new QLabel(this);
    chevron->setObjectName(QStringLiteral("breadcrumbSeparator"));
    chevron->setPixmap(Icons::pixmap("chevron.right", separatorPoints, Theme(palette()).secondary(), devicePixelRatioF()));
    chevron->setFixedWidth(separatorPoints);
    row_->addWidget(chevron, 0, Qt::AlignVCenter);
    // Shown now, so that the row measures it at once.
    chevron->show();
}

void Breadcrumb::addCrumbButton(int32_t node) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("breadcrumbCrumb"));
    button->setText(nameOf(node));
    button->setFont(Typography::body());
    button->setAutoRaise(true);
    button->setStyleSheet(flatButtonStyle());
    button->setCursor(Qt::PointingHandCursor);
    setTextColor(button, Theme(palette()).secondary());
    // The guarded pointer is copied into the handler, so a click after the model has gone does
    // nothing.
    QPointer<ExploreViewModel> model = model_;
    connect(button, &QToolButton::clicked, this, [model, node] {
        if (model != nullptr) model->focusNode(node);
    });
    row_->addWidget(button, 0, Qt::AlignVCenter);
    button->show();
}

void Breadcrumb::addMenu(const std::vector<int32_t>& nodes) {
    more_ = new QToolButton(this);
    more_->setObjectName(QStringLiteral("breadcrumbMore"));
    more_->setAccessibleName(QStringLiteral("breadcrumbMore"));
    more_->setText(ellipsis);
    more_->setFont(Typography::body());
    more_->setToolTip(tr("Folders above this one"));
    more_->setAutoRaise(true);
    more_->setStyleSheet(flatButtonStyle());
    more_->setPopupMode(QToolButton::InstantPopup);
    setTextColor(more_, Theme(palette()).secondary());
    // setMenu() does not take ownership; the button as parent is what deletes the menu along with
    // it.
    auto* menu = new QMenu(more_);
    QPointer<ExploreViewModel> model = model_;
    for (int32_t node : nodes) {
        QAction* action = menu->addAction(nameOf(node));
        connect(action, &QAction::triggered, this, [model, node] {
            if (model != nullptr) model->focusNode(node);
        });
    }
    more_->setMenu(menu);
    row_->addWidget(more_, 0, Qt::AlignVCenter);
    more_->show();
}

void Breadcrumb::addCurrent(int32_t node, double room) {
    current_ = new QLabel(this);
    current_->setObjectName(QStringLiteral("breadcrumbCurrent"));
    // Keeps a name that contains markup characters from being read as rich text.
    current_->setTextFormat(Qt::PlainText);
    current_->setFont(Typography::heading());
    setTextColor(current_, Theme(palette()).label());
    const QString name = nameOf(node);
    // When the row fits, room is the whole number that measure() rounded up to, so the floor takes
    // nothing off. The full name goes into a tooltip only if it was shortened.
    current_->setText(QFontMetrics(current_->font()).elidedText(name, Qt::ElideMiddle, int(std::floor(room))));
    if (current_->text() != name) current_->setToolTip(plainTipText(name));
    row_->addWidget(current_, 0, Qt::AlignVCenter);
    current_->show();
}

QSize Breadcrumb::sizeHint() const { return row_->sizeHint(); }

// A minimum width of 0 lets the toolbar shrink below the row's own minimum; the height is still
// kept.
QSize Breadcrumb::minimumSizeHint() const { return {0, row_->minimumSize().height()}; }

} // namespace Sondrel
