#pragma once

#include <QStyledItemDelegate>

#include "Sondrel/explore/view/ColumnFitting.h"
#include "Sondrel/explore/view/FolderNameCell.h"
#include "Sondrel/explore/view/FolderTextCell.h"

namespace Sondrel {

// The first column of an insight table: a row's name and tags without an icon, or a section's title
// line in the body font and "secondary", spanning the table.
class InsightTableNameCell final : public QStyledItemDelegate, public ColumnFitting {
    Q_OBJECT

public:
    explicit InsightTableNameCell(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::optional<int> fittingWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static bool isHeader(const QModelIndex& index);
    static QStyleOptionViewItem headerOption(const QStyleOptionViewItem& option);

    FolderNameCell name_;
    FolderTextCell header_;
};

} // namespace Sondrel
