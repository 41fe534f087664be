/*
 * Serves the filter's result rows to a Qt list view, turning names, paths and sizes into display
 * text on request.
 */
#include "Sondrel/explore/view/ExtensionFilterListModel.h"

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

ExtensionFilterListModel::ExtensionFilterListModel(QObject* parent) : QAbstractListModel(parent) {}

// The unit changes the size texts, so it is swapped together with the rows inside one reset.
void ExtensionFilterListModel::setRows(std::vector<InsightRow> rows, bool useBinaryUnits) {
    beginResetModel();
    rows_ = std::move(rows);
    useBinaryUnits_ = useBinaryUnits;
    endResetModel();
}

// Null for an index out of range. The pointer holds until the next setRows(), which replaces the
// storage.
const InsightRow* ExtensionFilterListModel::row(int index) const {
    if (index < 0 || size_t(index) >= rows_.size()) return nullptr;
    return &rows_[size_t(index)];
}

int ExtensionFilterListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ExtensionFilterListModel::data(const QModelIndex& index, int role) const {
    const InsightRow* shown = row(index.row());
    if (!shown) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return displayText(shown->name());
    case pathRole: return displayText(shown->path());
    case Qt::ToolTipRole: return plainTipText(displayText(shown->path()));
    case sizeRole: return formatByteCount(shown->size.allocated, useBinaryUnits_);
    default: return {};
    }
}

} // namespace Sondrel
