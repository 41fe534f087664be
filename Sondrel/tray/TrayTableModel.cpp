/*
 * Serves the tray's items to a Qt table view from a private copy. setItems is the one way in and
 * decides between a model reset and a repaint of the cells. Cell texts are built when data asks
 * for them, from the units and the home folder kept beside the copy. The map from id to row is
 * filled by the first rowOf after a reset and holds until the next, because an update without a
 * reset keeps the ids and their order.
 */
#include "Sondrel/tray/TrayTableModel.h"

#include <algorithm>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/tray/TrayStatusLabel.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

// The path without its last component; "/" for an item right below the root of the file system.
std::string_view parentFolder(std::string_view path) {
    // For "/a/b" the last slash is at 2, which gives "/a"; for "/a" it is at 0, where the cut
    // would leave nothing. The result points into the caller's bytes and must not outlive them.
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

// Order counts: the same ids in another order are a different list, since row numbers would no
// longer match.
bool sameIds(const std::vector<TrayItem>& first, const std::vector<TrayItem>& second) {
    return std::ranges::equal(first, second, [](const TrayItem& a, const TrayItem& b) { return a.path == b.path; });
}

} // namespace

TrayTableModel::TrayTableModel(QObject* parent) : QAbstractTableModel(parent), figures_(Typography::figures()) {}

bool TrayTableModel::setItems(std::vector<TrayItem> items, bool useBinaryUnits, std::string home) {
    const bool reset = !sameIds(items_, items) || binary_ != useBinaryUnits || home_ != home;
    if (!reset) {
        if (items_ == items) return false;
        items_ = std::move(items);
        // One range covers every cell. Unlike a reset, this lets a view keep its selection and its
        // scroll position.
        if (!items_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
        return false;
    }
    beginResetModel();
    items_ = std::move(items);
    binary_ = useBinaryUnits;
    home_ = std::move(home);
    // Emptied before the reset ends, so a listener that looks up an id at that moment builds the
    // map from the new items.
    rows_.clear();
    endResetModel();
    return true;
}

std::optional<int> TrayTableModel::rowOf(const std::string& id) const {
    // Built on first use: a table that is only painted never needs it.
    if (rows_.empty() && !items_.empty()) {
        rows_.reserve(items_.size());
        for (size_t row = 0; row < items_.size(); ++row) rows_.emplace(items_[row].path, static_cast<int>(row));
    }
    const auto found = rows_.find(id);
    if (found == rows_.end()) return std::nullopt;
    return found->second;
}

QString TrayTableModel::cellText(int row, int column) const {
    // The row is not checked here; data does that for the view, and other callers must pass a row
    // that exists.
    const TrayItem& item = items_[static_cast<size_t>(row)];
    switch (column) {
    case name: return displayText(item.name);
    case where: return displayText(Tarnwick::UserHome::abbreviate(parentFolder(item.path), home_));
    case size:
        // Either flag is enough to replace the byte count with words, whatever allocated size the
        // item carries.
        if (item.flags.intersects(Tarnwick::NodeFlags::cloudOnly.unionWith(Tarnwick::NodeFlags::contentsUnknown)))
            return tr("In the cloud");
        return formatByteCount(item.size.allocated, binary_);
    case status: return trayStatusLabel(item.status);
    default: return {};
    }
}

int TrayTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int TrayTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant TrayTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: return cellText(index.row(), column);
    case Qt::AccessibleTextRole: {
        QStringList cells;
        // Every column answers with the whole row, so a screen reader gives name, folder, size and
        // status wherever it lands.
        for (int each = 0; each < columnCount_; ++each) cells << cellText(index.row(), each);
        return cells.join(QStringLiteral(" | "));
    }
    case Qt::TextAlignmentRole:
        if (column == size) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (column == size) return figures_;
        return {};
    case SymbolRole:
        if (column != name) return {};
        return items_[static_cast<size_t>(index.row())].isFolder() ? QStringLiteral("folder") : QStringLiteral("doc");
    case SecondaryRole: return column == where || column == status;
    case TintRole:
        // A changed, missing or unchecked item stands out in the status column; other cells get
        // the empty name.
        if (column == status && items_[static_cast<size_t>(index.row())].status != TrayItem::Status::unchanged)
            return QStringLiteral("tagReview");
        return QString();
    default: return {};
    }
}

QVariant TrayTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case name: return tr("Name");
    case where: return tr("Where");
    case size: return tr("Size");
    case status: return tr("Since the scan");
    default: return {};
    }
}

Qt::ItemFlags TrayTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace Sondrel
