/*
 * Turns the duplicate sections into rows of a QListView: a DuplicateSectionsModel supplies the
 * lines, and a DuplicateCardDelegate reading that same model measures and paints them. copyAt maps
 * a viewport point to a copy, and the press, double click and context menu handlers all start from
 * it. The delegate wraps text to a width it is told, so that width has to be updated before the
 * rows are measured again.
 */
#include "Sondrel/insights/view/DuplicateSectionsList.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "Sondrel/commands/view/ContextMenuCommands.h"
#include "Sondrel/commands/view/MoveToBinKey.h"
#include "Sondrel/insights/view/DuplicateCardDelegate.h"
#include "Sondrel/insights/DuplicateSectionsModel.h"
#include "Sondrel/insights/actions/InsightRowActions.h"
#include "Sondrel/insights/view/InsightRowMenu.h"
#include "Sondrel/insights/view/SelectableInsightRow.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ObservedRefresh.h"

namespace Sondrel {

// Members are initialised in the order the header declares them, so lines_ exists when delegate_
// takes a reference to it.
DuplicateSectionsList::DuplicateSectionsList(AppModel* model, QWidget* parent)
    : QListView(parent), model_(model), lines_(new DuplicateSectionsModel(this)),
      delegate_(new DuplicateCardDelegate(*lines_, model, this)) {
    setObjectName(QStringLiteral("duplicatesList"));
    setAccessibleName(QStringLiteral("duplicatesList"));
    setModel(lines_);
    setItemDelegate(delegate_);
    // The highlight comes from the app model's insight selection, so the view keeps no selection
    // of its own.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tens of thousands of cards: lay them out a batch at a time, so the first screen comes at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setUniformItemSizes(false);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    if (model_) {
        // Reading the selection, though its value is dropped, ties this callback to it: a changed
        // selection repaints the visible rows.
        auto* refresher = new ObservedRefresh(this, [this] {
            (void)model_->insightSelection();
            viewport()->update();
        });
        refresher->refreshNow();
        addMoveToBinKey(this, [this] { runMoveToBinCommand(*model_); });
    }
}

void DuplicateSectionsList::setSections(std::shared_ptr<const std::vector<DuplicateSection>> sections) {
    // Set first, because the new lines are measured against this width.
    delegate_->setListWidth(viewport()->width());
    lines_->setSections(std::move(sections));
}

// The row stays owned by the copy in the model, so use the pointer at once and don't keep it
// across setSections.
const InsightRow* DuplicateSectionsList::copyAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return nullptr;
    const auto& line = lines_->line(index.row());
    if (line.kind != DuplicateSectionsModel::LineKind::copy) return nullptr;
    // A copy line also covers space outside its selectable row; a point there counts as no copy.
    if (!delegate_->copyRowRect(visualRect(index), index.row()).contains(point)) return nullptr;
    return lines_->copy(line).row.get();
}

void DuplicateSectionsList::mousePressEvent(QMouseEvent* event) {
    const InsightRow* row = copyAt(event->position().toPoint());
    if (!model_ || !row || event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    SelectableInsightRow::click(*model_, *row, event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
}

void DuplicateSectionsList::mouseDoubleClickEvent(QMouseEvent* event) {
    const InsightRow* row = copyAt(event->position().toPoint());
    if (!model_ || !row || event->button() != Qt::LeftButton) {
        QListView::mouseDoubleClickEvent(event);
        return;
    }
    InsightRowActions::revealRowInFinder(*model_, *row);
    event->accept();
}

void DuplicateSectionsList::contextMenuEvent(QContextMenuEvent* event) {
    const InsightRow* row = copyAt(event->pos());
    if (!model_ || !row) return;
    QMenu* menu = InsightRowMenu::make(*model_, SelectableInsightRow::menuRows(*model_, *row), contextMenuCommandGroups, this);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    // popup returns at once, unlike exec, so the menu has to outlive this function.
    menu->popup(event->globalPos());
}

void DuplicateSectionsList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The notes wrap to the width: their heights change with it.
    delegate_->setListWidth(viewport()->width());
    // The layout is deferred, so a burst of resize events doesn't measure the whole list each
    // time.
    scheduleDelayedItemsLayout();
}

} // namespace Sondrel
