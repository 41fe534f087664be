#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QFont>

#include "Sondrel/tray/TrayItem.h"

namespace Sondrel {

// The Review Tray's items as a table of four columns: Name, Where, Size and Since the scan. It holds its
// own copy of the items, so a change of the tray reaches the view only through setItems. Cells are made
// when asked for, so ten thousand rows cost their copy and nothing more.
class TrayTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column : int { name, where, size, status, columnCount_ };
    enum Role : int {
        // The symbol drawn before the name: "folder" or "doc".
        SymbolRole = Qt::UserRole + 1,
        // Whether the cell is drawn in the secondary colour (Where, Since the scan).
        SecondaryRole,
        // The named colour of a secondary cell that stands out ("tagReview"); empty for none.
        TintRole,
    };

    explicit TrayTableModel(QObject* parent = nullptr);

    // Replaces the rows; a model reset when the ids or the way sizes and folders read change, else
    // only the cells change. Answers whether the rows were reset.
    bool setItems(std::vector<TrayItem> items, bool useBinaryUnits, std::string home);

    const std::vector<TrayItem>& items() const { return items_; }
    const std::string& idAt(int row) const { return items_[static_cast<size_t>(row)].path; }
    std::optional<int> rowOf(const std::string& id) const;

    // The cell's text; every name and folder through displayText.
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<TrayItem> items_;
    mutable std::unordered_map<std::string, int> rows_; // id to row, made on first lookup
    bool binary_ = false;
    std::string home_;
    QFont figures_;
};

} // namespace Sondrel
