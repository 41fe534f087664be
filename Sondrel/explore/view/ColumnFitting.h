#pragma once

#include <optional>

#include <QModelIndex>
#include <QStyleOptionViewItem>

class QTreeView;

namespace Sondrel {

// A cell that can say how wide its content is, so that a double click on a header divider can fit
// the column to what the visible rows show.
class ColumnFitting {
public:
    virtual ~ColumnFitting() = default;
    virtual std::optional<int> fittingWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;
};

// The width that fits the header and every visible row of `column` (the indentation of outline rows
// counted), within the section's `minimum` and `maximum`; the current width when no visible row has a
// fitting cell.
int fitColumnWidth(QTreeView& view, int column, int minimum, int maximum);

} // namespace Sondrel
