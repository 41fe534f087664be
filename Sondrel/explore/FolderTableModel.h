#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QAbstractItemModel>

#include "Sondrel/explore/FolderTableDataSource.h"

namespace Sondrel {

// The folder table's rows for a QTreeView, made only when the view asks. An index's internal id is its
// node; a folder whose children are still being sorted has one "Sorting…" row, whose id is the folder's
// with placeholderBit set. Nothing is stored per node: a folder's rows are its data source's sorted
// list, and a node's row is found through a table of positions made for its folder on first use.
class FolderTableModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        nodeRole = Qt::UserRole + 1, // int: the node, or -1 for a placeholder
        placeholderRole,             // bool
        fractionRole,                // double, or invalid when there is none
        symbolRole,                  // QString: the design's symbol name
        tagsRole,                    // QStringList
        categoryRole,                // int: the node's ItemCategory
    };

    static constexpr quintptr placeholderBit = quintptr(1) << 40;

    explicit FolderTableModel(std::shared_ptr<FolderTableDataSource> data, QObject* parent = nullptr);

    FolderTableDataSource& data() { return *data_; }
    const FolderTableDataSource& data() const { return *data_; }
    bool useBinaryUnits() const { return binary_; }
    void setUseBinaryUnits(bool binary) { binary_ = binary; }

    // After the data source's tree, root, order or mode changed: every row is asked for again.
    void reload();
    // The data source has sorted `folder`: its placeholder row gives way to its rows.
    void childrenReady(int32_t folder);
    // A cell whose text changed (a last-opened date arrived), if its row has been asked for.
    void refreshCell(int32_t node, FolderColumn column);

    // The row of a node below the root, whether or not its folders are open; invalid when its folder
    // has not been sorted yet or the node is not shown in this size mode.
    QModelIndex indexOfNode(int32_t node, int column = 0);
    // Only if the node's folder has been asked for its rows already; never sorts.
    QModelIndex existingIndexOfNode(int32_t node, int column = 0);
    static std::optional<int32_t> nodeOf(const QModelIndex& index);
    static bool isPlaceholder(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int32_t folderOf(const QModelIndex& parent) const;
    // The row of `node` in its parent's list, or -1.
    int rowOf(int32_t node, bool sortIfNeeded) const;

    std::shared_ptr<FolderTableDataSource> data_;
    bool binary_ = false;
    // Per folder, the row of each child (by child id − first child id), -1 for children not shown.
    mutable std::unordered_map<int32_t, std::vector<int32_t>> rows_;
    // While a folder's placeholder is replaced, the row count the view is told for it.
    std::optional<std::pair<int32_t, int>> transition_;
};

} // namespace Sondrel
