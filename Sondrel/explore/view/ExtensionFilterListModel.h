#pragma once

#include <vector>

#include <QAbstractListModel>

#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

// The rows of a filter result for the filter list: one list row per InsightRow, in order.
class ExtensionFilterListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { pathRole = Qt::UserRole + 1, sizeRole };

    explicit ExtensionFilterListModel(QObject* parent = nullptr);

    void setRows(std::vector<InsightRow> rows, bool useBinaryUnits);
    const InsightRow* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the name; pathRole: the path; sizeRole: the allocated bytes as text.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<InsightRow> rows_;
    bool useBinaryUnits_ = false;
};

} // namespace Sondrel
