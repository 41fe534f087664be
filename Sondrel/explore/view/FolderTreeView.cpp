/*
 * Adds a hover fill and a few keyboard and mouse rules to a tree view, passing the results to its
 * owner through callbacks. Pointer events only report a row; the fill changes when the owner calls
 * setHoveredRow, which schedules repaints that end in drawRow. Input that no rule takes goes on to
 * QTreeView.
 */
#include "Sondrel/explore/view/FolderTreeView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "Sondrel/explore/view/SortHeaderView.h"

namespace Sondrel {

FolderTreeView::FolderTreeView(QWidget* parent) : QTreeView(parent) {
    setHeader(new SortHeaderView(this));
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void FolderTreeView::setHoveredRow(const QModelIndex& row) {
    // Hover belongs to the whole row, so every cell is reduced to column 0. Moving between cells
    // of one row then compares equal and repaints nothing.
    const QModelIndex wanted = row.isValid() ? row.siblingAtColumn(0) : QModelIndex();
    if (wanted == QModelIndex(hovered_)) return;
    const QModelIndex previous = hovered_;
    // Kept as a persistent index, so it follows its row when the model moves rows and turns
    // invalid when the row is removed.
    hovered_ = wanted;
    repaintRow(previous);
    repaintRow(wanted);
}

void FolderTreeView::repaintRow(const QModelIndex& row) {
    if (!row.isValid()) return;
    const QRect rect = visualRect(row);
    // A row inside a closed folder has no rectangle; it needs no repaint and is not counted.
    if (rect.isEmpty()) return;
    ++hoverRepaints_;
    viewport()->update(QRect(0, rect.top(), viewport()->width(), rect.height()));
}

void FolderTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!hovered_.isValid() || index.siblingAtColumn(0) != QModelIndex(hovered_) || !hoverColour_.isValid()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // Under everything the row draws, the selection included; alternate rows take the same fill.
    painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()), hoverColour_);
    // The option is const, so the changed palette goes into a copy that serves this row alone.
    QStyleOptionViewItem hovered = option;
    hovered.palette.setColor(QPalette::AlternateBase, hoverColour_);
    hovered.palette.setColor(QPalette::Base, hoverColour_);
    QTreeView::drawRow(painter, hovered, index);
}

void FolderTreeView::keyPressEvent(QKeyEvent* event) {
    // The mask drops the keypad flag, which Qt may set on arrow keys and which would make the
    // comparisons below fail.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Handled before the selection is looked at, so it works with no row selected. On macOS Qt
    // reports the Command key as ControlModifier.
    if (event->key() == Qt::Key_Down && modifiers == Qt::ControlModifier) {
        onCommandDown();
        return;
    }
    const QModelIndex current = currentIndex();
    // The current row can be unselected, for instance after a Ctrl+click on it; the keys below
    // then stay with QTreeView.
    const bool hasSelectedRow = current.isValid() && selectionModel() && selectionModel()->isSelected(current);
    if (modifiers == Qt::NoModifier && hasSelectedRow) {
        const QModelIndex row = current.siblingAtColumn(0);
        if (event->key() == Qt::Key_Space) {
            onSpace();
            return;
        }
        // Only a closed folder is opened here. On an open one, or on a row without children, Right
        // falls through to QTreeView.
        if (event->key() == Qt::Key_Right && model()->hasChildren(row) && !isExpanded(row)) {
            expand(row);
            return;
        }
        if (event->key() == Qt::Key_Left && isExpanded(row)) {
            collapse(row);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void FolderTreeView::mousePressEvent(QMouseEvent* event) {
    // Qt's own press would select the row and move the current row (and the path bar with it); the
    // context-menu event that follows the press opens the menu.
    if (event->button() == Qt::RightButton && indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void FolderTreeView::mouseMoveEvent(QMouseEvent* event) {
    onHoverRow(indexAt(event->position().toPoint()));
    QTreeView::mouseMoveEvent(event);
}

void FolderTreeView::leaveEvent(QEvent* event) {
    // The viewport gets no more moves once the pointer is outside, so the hover has to be cleared
    // here.
    onHoverRow({});
    QTreeView::leaveEvent(event);
}

void FolderTreeView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex row = indexAt(event->pos());
    if (!row.isValid()) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    // popup() returns at once, so the menu has to outlive this call; the view neither keeps nor
    // deletes it. A null menu shows nothing.
    if (QMenu* menu = contextMenuForRow(row)) menu->popup(event->globalPos());
}

} // namespace Sondrel
