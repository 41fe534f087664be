/*
 * Presents the data source's sorted lists to a tree view. Going down, index() and rowCount() read
 * a folder's list; going up, parent() needs the row of a node, which rowOf() takes from a position
 * table kept in rows_. A folder still being sorted reports a single placeholder row, which
 * childrenReady() later exchanges for the real ones. The position tables hold only for one order,
 * mode and tree, so reload() has to follow any change of these.
 */
#include "Sondrel/explore/FolderTableModel.h"

#include <QCoreApplication>

namespace Sondrel {

using Tarnwick::ScanTree;

namespace {

bool isNumeric(FolderColumn column) { return column == FolderColumn::size || column == FolderColumn::items; }

} // namespace

FolderTableModel::FolderTableModel(std::shared_ptr<FolderTableDataSource> data, QObject* parent)
    : QAbstractItemModel(parent), data_(std::move(data)) {}

void FolderTableModel::reload() {
    beginResetModel();
    // The tables describe the old order; rowOf() builds new ones as the view asks.
    rows_.clear();
    transition_.reset();
    endResetModel();
}

std::optional<int32_t> FolderTableModel::nodeOf(const QModelIndex& index) {
    // Node ids have 32 bits, so a valid one never reaches the placeholder's bit 40.
    if (!index.isValid() || (index.internalId() & placeholderBit)) return std::nullopt;
    return int32_t(index.internalId());
}

bool FolderTableModel::isPlaceholder(const QModelIndex& index) {
    return index.isValid() && (index.internalId() & placeholderBit);
}

int32_t FolderTableModel::folderOf(const QModelIndex& parent) const {
    // The root has no index of its own: an invalid parent stands for it.
    return parent.isValid() ? int32_t(parent.internalId() & ~placeholderBit) : data_->root();
}

int FolderTableModel::rowOf(int32_t node, bool sortIfNeeded) const {
    const ScanTree& tree = data_->tree();
    const std::optional<int32_t> parent = tree.parent(node);
    if (!parent) return -1;
    auto found = rows_.find(*parent);
    if (found == rows_.end()) {
        // Without leave to sort, only a table made earlier counts, even if the data source has the
        // list cached.
        if (!sortIfNeeded) return -1;
        const std::vector<int32_t>* list = data_->children(*parent);
        // The sort is still running. Nothing is stored, so a later call tries again.
        if (!list) return -1;
        std::vector<int32_t> rows(tree.childCount(*parent), -1);
        const int32_t first = tree.firstChild(*parent);
        // Turns the list round, relying on the children's ids being consecutive. With three
        // children from id 100 and the list 102, 100, the table becomes 1, -1, 0: node 102 is in
        // row 0 and 101 is not shown.
        for (size_t row = 0; row < list->size(); ++row) rows[size_t((*list)[row] - first)] = int32_t(row);
        found = rows_.emplace(*parent, std::move(rows)).first;
    }
    return found->second[size_t(node - tree.firstChild(*parent))];
}

QModelIndex FolderTableModel::indexOfNode(int32_t node, int column) {
    const ScanTree& tree = data_->tree();
    if (node < 0 || node >= tree.nodeCount() || node == data_->root()) return {};
    // Every folder from the root down must be sorted for the node to have a row.
    std::vector<int32_t> chain;
    for (std::optional<int32_t> at = node; at && *at != data_->root(); at = tree.parent(*at)) chain.push_back(*at);
    // The walk up also ends at the top of the tree. Unless the last node reached is a child of the
    // root, the node lies outside the shown folder and has no row.
    if (!tree.parent(chain.back()) || *tree.parent(chain.back()) != data_->root()) return {};
    // Goes from the top down and stops at the first folder without a list. Asking may have started
    // its background sort, so the same call can succeed later.
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        if (rowOf(*at, true) < 0) return {};
    return createIndex(rowOf(node, false), column, quintptr(node));
}

QModelIndex FolderTableModel::existingIndexOfNode(int32_t node, int column) {
    const ScanTree& tree = data_->tree();
    if (node < 0 || node >= tree.nodeCount() || node == data_->root()) return {};
    const std::optional<int32_t> parent = tree.parent(node);
    if (!parent || !data_->cachedChildren(*parent)) return {};
    return indexOfNode(node, column);
}

QModelIndex FolderTableModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount() || isPlaceholder(parent) || parent.column() > 0) return {};
    const int32_t folder = folderOf(parent);
    // During the exchange in childrenReady() the list already exists, but the view must still see
    // the old rows; transition_ therefore overrides the list here and in rowCount().
    if (transition_ && transition_->first == folder)
        return transition_->second == 1 && row == 0 ? createIndex(0, column, quintptr(folder) | placeholderBit)
                                                    : QModelIndex();
    const std::vector<int32_t>* list = data_->children(folder);
    if (!list) return row == 0 ? createIndex(0, column, quintptr(folder) | placeholderBit) : QModelIndex();
    if (size_t(row) >= list->size()) return {};
    return createIndex(row, column, quintptr((*list)[size_t(row)]));
}

QModelIndex FolderTableModel::parent(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    int32_t folder;
    if (isPlaceholder(index)) {
        folder = int32_t(index.internalId() & ~placeholderBit);
    } else {
        const std::optional<int32_t> parent = data_->tree().parent(int32_t(index.internalId()));
        if (!parent) return {};
        folder = *parent;
    }
    if (folder == data_->root()) return {};
    // A parent index is made in column 0, because only that column has children here.
    const int row = rowOf(folder, true);
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(folder));
}

int FolderTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0 || isPlaceholder(parent)) return 0;
    const int32_t folder = folderOf(parent);
    if (transition_ && transition_->first == folder) return transition_->second;
    // Checked before children(), so that no sort is started for a folder that cannot open. The
    // root is exempt.
    if (parent.isValid() && !data_->isExpandable(folder)) return 0;
    const std::vector<int32_t>* list = data_->children(folder);
    // The 1 is the placeholder row.
    return list ? int(list->size()) : 1;
}

int FolderTableModel::columnCount(const QModelIndex&) const { return int(allFolderColumns.size()); }

bool FolderTableModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return true;
    if (parent.column() > 0 || isPlaceholder(parent)) return false;
    // Does not ask for the list, so drawing a closed folder does not sort it.
    return data_->isExpandable(int32_t(parent.internalId()));
}

QVariant FolderTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto column = FolderColumn(index.column());
    if (isPlaceholder(index)) {
        if (role == placeholderRole) return true;
        if (role == nodeRole) return -1;
        if (role == Qt::DisplayRole && column == FolderColumn::name)
            return QCoreApplication::translate("FolderTableModel", "Sorting…");
        return {};
    }
    const auto node = int32_t(index.internalId());
    FolderTableDataSource& source = *data_;
    switch (role) {
    case Qt::DisplayRole: return source.cellText(column, node, binary_);
    case Qt::ToolTipRole: {
        const std::optional<QString> tip = source.toolTip(column, node);
        return tip ? QVariant(*tip) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft));
    case nodeRole: return node;
    case placeholderRole: return false;
    case fractionRole: {
        const std::optional<double> fraction = source.fractionOfParent(node);
        return fraction ? QVariant(*fraction) : QVariant();
    }
    case symbolRole: return QString::fromLatin1(source.symbolName(node).data(), qsizetype(source.symbolName(node).size()));
    case tagsRole: return source.tagLabels(node);
    case categoryRole: return int(source.tree().category(node));
    default: return {};
    }
}

Qt::ItemFlags FolderTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Not selectable, as it stands for no node.
    if (isPlaceholder(index)) return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant FolderTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const auto column = FolderColumn(section);
    if (role == Qt::DisplayRole) return title(column, data_->mode());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isNumeric(column) || column == FolderColumn::percent ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

void FolderTableModel::childrenReady(int32_t folder) {
    if (folder == data_->root()) {
        // The root's placeholder goes by a full reset, which also discards every position table.
        reload();
        return;
    }
    const int row = rowOf(folder, false);
    if (row < 0) return; // its parent was never shown: nothing asked for its rows
    const QModelIndex parent = createIndex(row, 0, quintptr(folder));
    const std::vector<int32_t>* list = data_->children(folder);
    const int count = list ? int(list->size()) : 0;
    // Qt expects the row count to change between each begin and end call. For a folder of 12'000
    // rows the view is told 1, then 0, then 12'000, although the data source has had all of them
    // from the start.
    transition_ = {folder, 1};
    beginRemoveRows(parent, 0, 0);
    transition_ = {folder, 0};
    endRemoveRows();
    // An empty list is possible when the mode hides every child; there is then no row range to
    // announce.
    if (count > 0) {
        beginInsertRows(parent, 0, count - 1);
        // From here on the counts come from the list itself.
        transition_.reset();
        endInsertRows();
    }
    transition_.reset();
}

void FolderTableModel::refreshCell(int32_t node, FolderColumn column) {
    const QModelIndex cell = existingIndexOfNode(node, int(column));
    // Nothing is announced for a node without a row; its text is read when the row is first shown.
    if (cell.isValid()) emit dataChanged(cell, cell, {Qt::DisplayRole});
}

} // namespace Sondrel
