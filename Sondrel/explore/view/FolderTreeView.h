#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QModelIndex>
#include <QTreeView>

class QMenu;

namespace Sondrel {

// The folder table's QTreeView: draws the hovered row's fill under the selection, reports the row
// under the pointer, and turns Ctrl+Down, Space, Right and Left and the context menu into calls to
// its owner. A right-press on a row leaves the selection alone: the menu is the row's, whatever is
// selected. Everything else is QTreeView's own.
class FolderTreeView final : public QTreeView {
    Q_OBJECT

public:
    explicit FolderTreeView(QWidget* parent = nullptr);

    std::function<void()> onCommandDown = [] {};
    std::function<void()> onSpace = [] {};
    // The row under the pointer (invalid: none), on every move and when the pointer leaves.
    std::function<void(const QModelIndex&)> onHoverRow = [](const QModelIndex&) {};
    std::function<QMenu*(const QModelIndex&)> contextMenuForRow = [](const QModelIndex&) { return nullptr; };

    // The row drawn with the hover fill; repaints only the old and the new row.
    void setHoveredRow(const QModelIndex& row);
    QModelIndex hoveredRow() const { return hovered_; }
    void setHoverColor(const QColor& colour) { hoverColour_ = colour; }
    // Rows repainted for hover changes, for tests.
    int hoverRepaints() const { return hoverRepaints_; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void repaintRow(const QModelIndex& row);

    QPersistentModelIndex hovered_;
    QColor hoverColour_;
    int hoverRepaints_ = 0;
};

} // namespace Sondrel
