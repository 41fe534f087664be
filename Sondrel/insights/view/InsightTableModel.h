#pragma once

#include <memory>

#include <QAbstractItemModel>

#include "Sondrel/insights/InsightTableDataSource.h"

namespace Sondrel {

// The lines of an insight table for a QTreeView: flat, four columns, every cell made when the view
// asks. Title lines can be neither selected nor acted on; the view spans them over every column.
class InsightTableModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    // Beside the folder table's roles, which the shared cells read.
    static constexpr int headerRole = Qt::UserRole + 40; // bool: a title line

    explicit InsightTableModel(std::shared_ptr<InsightTableDataSource> data, QObject* parent = nullptr);

    InsightTableDataSource& data() { return *data_; }
    void setUseBinaryUnits(bool binary) { binary_ = binary; }
    bool useBinaryUnits() const { return binary_; }
    // Every line is asked for again.
    void reload();
    // The item of a line; nothing past the last one.
    const InsightTableItem* item(int line) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<InsightTableDataSource> data_;
    bool binary_ = false;
};

} // namespace Sondrel
