/*
 * Wraps a row's content in a widget that takes part in the app model's insight selection. The
 * widget owns no selection: clicks rewrite the model's list, and painting and accessibility ask
 * that list by row id. shownSelected_ only remembers the state last announced, so a refresh
 * repaints and notifies just when this row's state flips. The static functions hold the rules, and
 * the event handlers merely apply them to this row.
 */
#include "Sondrel/insights/view/SelectableInsightRow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/commands/view/ContextMenuCommands.h"
#include "Sondrel/insights/actions/InsightRowActions.h"
#include "Sondrel/insights/view/InsightRowMenu.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Tarnwick/text/Utf8.h"

namespace Sondrel {

namespace {

// One accessible button per row, selected while its row is.
class SelectableInsightRowAccessible final : public QAccessibleWidget {
public:
    explicit SelectableInsightRowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    // Asks the model's selection at the time of the call, so a screen reader gets the current
    // state even before the row has refreshed.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const SelectableInsightRow*>(widget())->isSelected();
        return state;
    }
};

// Matches the class name with its namespace as the meta-object reports it, so renaming either
// means changing this string. Null leaves other objects to Qt's remaining factories.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("Sondrel::SelectableInsightRow") && object && object->isWidgetType())
        return new SelectableInsightRowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

void installAccessibleFactory() {
    // Every row's constructor comes through here; the static's initialiser runs once, at the
    // first.
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

SelectableInsightRow::SelectableInsightRow(AppModel& model, InsightRow row, QWidget* content, QWidget* parent)
    : QWidget(parent), model_(model), row_(std::move(row)), content_(content) {
    installAccessibleFactory();
    // Reads row_ because the argument has been moved from. The name is repaired to valid UTF-8
    // before it becomes a QString.
    const QString name = QStringLiteral("insightRow-") + QString::fromStdString(Tarnwick::text::repairedUtf8(row_.name()));
    setObjectName(name);
    setAccessibleName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalMargin, verticalMargin, horizontalMargin, verticalMargin);
    if (content_) {
        // The layout makes the content a child of this row, which then deletes it.
        layout->addWidget(content_);
        // Clicks on the content are the row's clicks.
        content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto* refresher = new ObservedRefresh(this, [this] {
        const bool selected = isSelected();
        // shownSelected_ starts as false, so the first refresh does nothing for an unselected row
        // and announces one that is already selected.
        if (selected == shownSelected_) return;
        shownSelected_ = selected;
        update();
        QAccessible::State changed;
        // Marks which flag changed, not its new value; it is therefore true for deselecting as
        // well, and the value comes from state().
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
    refresher->refreshNow();
}

bool SelectableInsightRow::isSelected(const AppModel& model, const InsightRow& row) {
    const auto& selection = model.insightSelection();
    return std::any_of(selection.begin(), selection.end(), [&row](const InsightRow& r) { return r.id() == row.id(); });
}

// Right-clicking B in a selection of A, B and C gives all three; right-clicking D gives D alone
// and leaves the selection as it was.
std::vector<InsightRow> SelectableInsightRow::menuRows(const AppModel& model, const InsightRow& row) {
    const auto& selection = model.insightSelection();
    if (isSelected(model, row) && selection.size() > 1) return selection;
    return {row};
}

// The translucent fill lies beneath the content, since child widgets are drawn after their parent.
void SelectableInsightRow::paintEvent(QPaintEvent*) {
    if (!isSelected()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().highlight().color();
    fill.setAlphaF(highlightOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, fill);
}

void SelectableInsightRow::click(AppModel& model, const InsightRow& row, bool toggle) {
    if (!toggle) {
        model.setInsightSelection({row});
        return;
    }
    // Works on a copy and hands it over whole: from A and B, a Ctrl-click on B leaves A, and one
    // on C gives A, B, C. A newly added row goes last, so the order is that of the clicks.
    std::vector<InsightRow> selection = model.insightSelection();
    const auto removed = std::erase_if(selection, [&row](const InsightRow& r) { return r.id() == row.id(); });
    if (removed == 0) selection.push_back(row);
    model.setInsightSelection(std::move(selection));
}

void SelectableInsightRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    click(model_, row_, event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
}

// The first press of the double click has already gone through click(). The second arrives here
// instead, so with Ctrl held the row is toggled once, not twice.
void SelectableInsightRow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    InsightRowActions::revealRowInFinder(model_, row_);
    event->accept();
}

void SelectableInsightRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = InsightRowMenu::make(model_, menuRows(), contextMenuCommandGroups, this);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    // popup() returns at once while the menu stays open, so the menu cannot be a local object.
    menu->popup(event->globalPos());
}

} // namespace Sondrel
