#pragma once

#include <QStyledItemDelegate>

#include "Sondrel/explore/view/ColumnFitting.h"

namespace Sondrel {

// A plain text cell of the folder table and the insight tables. Numbers stand right-aligned in the
// label colour; other text left-aligned in "secondary". Long text ends in an ellipsis.
class FolderTextCell final : public QStyledItemDelegate, public ColumnFitting {
    Q_OBJECT

public:
    explicit FolderTextCell(bool numeric, QObject* parent = nullptr);

    bool numeric() const { return numeric_; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::optional<int> fittingWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The label's margins within the cell.
    static constexpr int leading = 2;
    static constexpr int trailing = 4;

private:
    bool numeric_;
};

} // namespace Sondrel
