#pragma once

#include <QString>

#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

// One line of an insight table: a section's title line, or one of its rows. A row line points into
// its section's shared row storage, which whoever holds the lines keeps alive with them.
struct InsightTableItem {
    QString header;
    const InsightRow* row = nullptr;

    static InsightTableItem makeHeader(QString text) { return {std::move(text), nullptr}; }
    static InsightTableItem makeRow(const InsightRow& row) { return {{}, &row}; }

    bool isHeader() const { return row == nullptr; }

    // Headers by their texts, rows by their contents; a header never equals a row.
    friend bool operator==(const InsightTableItem& a, const InsightTableItem& b) {
        if (a.isHeader() || b.isHeader()) return a.isHeader() && b.isHeader() && a.header == b.header;
        return *a.row == *b.row;
    }
};

} // namespace Sondrel
