/*
 * Presents the lines of a shared data source as a flat, read-only table in which a line is either
 * a section header or an insight row. No line is copied: each query goes to the source through
 * item(), which checks the bounds. After the source's lines change, reload() must be called, or
 * attached views keep working with the old row count.
 */
#include "Sondrel/insights/view/InsightTableModel.h"

#include <QStringList>

#include "Sondrel/explore/FolderTableModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

QString title(InsightColumn column) {
    switch (column) {
    case InsightColumn::name: return InsightTableModel::tr("Name");
    case InsightColumn::location: return InsightTableModel::tr("Where");
    case InsightColumn::size: return InsightTableModel::tr("On disk");
    case InsightColumn::detail: return InsightTableModel::tr("Details");
    }
    // Reached only by a value outside the enumeration, which a cast from a column number could
    // produce.
    return {};
}

QStringList tagTexts(const InsightRow& row) {
    QStringList texts;
    for (ItemTag tag : row.tags) texts << label(tag);
    return texts;
}

} // namespace

InsightTableModel::InsightTableModel(std::shared_ptr<InsightTableDataSource> data, QObject* parent)
    : QAbstractItemModel(parent), data_(std::move(data)) {}

// The reset has nothing between its two calls because the lines live in the source. Views drop
// their indexes and selection, so a caller that wants to keep a selection must restore it.
void InsightTableModel::reload() {
    beginResetModel();
    endResetModel();
}

// Returns null for a line out of range, including the -1 that an invalid index reports as its row.
// The pointer leads into the source's own items, so it must not be held across a change to them.
const InsightTableItem* InsightTableModel::item(int line) const {
    const auto& items = data_->items();
    return line >= 0 && size_t(line) < items.size() ? &items[size_t(line)] : nullptr;
}

QModelIndex InsightTableModel::index(int row, int column, const QModelIndex& parent) const {
    // A valid parent has no children in a flat table, so it yields an invalid index, just as
    // rowCount() answers 0 for it.
    if (parent.isValid() || !item(row) || column < 0 || column >= columnCount()) return {};
    return createIndex(row, column);
}

QModelIndex InsightTableModel::parent(const QModelIndex&) const { return {}; }

int InsightTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(data_->items().size());
}

int InsightTableModel::columnCount(const QModelIndex&) const { return int(allInsightColumns.size()); }

QVariant InsightTableModel::data(const QModelIndex& index, int role) const {
    const InsightTableItem* line = item(index.row());
    if (!line) return {};
    // Column numbers are cast straight to InsightColumn, here and in headerData(), so the
    // enumeration's values must match the column positions.
    const auto column = InsightColumn(index.column());
    // Header lines are answered in full here, before the row is dereferenced below.
    if (line->isHeader()) {
        if (role == headerRole) return true;
        if (role == Qt::DisplayRole && column == InsightColumn::name) return line->header;
        return {};
    }
    const InsightRow& row = *line->row;
    switch (role) {
    case Qt::DisplayRole: return InsightTableDataSource::cellText(column, row, binary_, data_->home);
    case Qt::ToolTipRole:
        // The cell may show less than the full path, so the tooltip gives it, repaired for display
        // and only in the name column.
        return column == InsightColumn::name ? QVariant(plainTipText(displayText(row.path()))) : QVariant();
    case FolderTableModel::tagsRole: return column == InsightColumn::name ? QVariant(tagTexts(row)) : QVariant();
    case headerRole: return false;
    default: return {};
    }
}

Qt::ItemFlags InsightTableModel::flags(const QModelIndex& index) const {
    const InsightTableItem* line = item(index.row());
    if (!line) return Qt::NoItemFlags;
    // Headers are enabled but not selectable, so a selection made in a view holds only insight
    // rows.
    if (line->isHeader()) return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant InsightTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const auto column = InsightColumn(section);
    if (role == Qt::DisplayRole) return title(column);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (column == InsightColumn::size ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

} // namespace Sondrel
