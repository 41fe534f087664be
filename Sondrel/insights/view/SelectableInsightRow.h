#pragma once

#include <QWidget>

#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

class AppModel;

// Makes any row view a selectable item of an insight list: the highlight while the model's insight
// selection holds its row, click and Ctrl-click selection, a double click that reveals the item, the
// row menu, and one accessible button per row. The whole rectangle, margins included, takes clicks.
class SelectableInsightRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalMargin = 6;
    static constexpr int verticalMargin = 2;
    static constexpr double cornerRadius = 5;
    static constexpr double highlightOpacity = 0.18;

    SelectableInsightRow(AppModel& model, InsightRow row, QWidget* content, QWidget* parent = nullptr);

    const InsightRow& row() const { return row_; }
    QWidget* content() const { return content_; }
    // Whether the model's selection holds an entry with this row's id, asked now.
    bool isSelected() const { return isSelected(model_, row_); }
    // The rows a right-click here acts on: the whole selection when this row is part of a selection of
    // several, else this row alone.
    std::vector<InsightRow> menuRows() const { return menuRows(model_, row_); }

    // The same rules for lists that draw their rows themselves.
    static bool isSelected(const AppModel& model, const InsightRow& row);
    static std::vector<InsightRow> menuRows(const AppModel& model, const InsightRow& row);
    // A click selects the row alone; with `toggle` (Ctrl) it removes every entry with the row's id, or
    // appends the row when there is none.
    static void click(AppModel& model, const InsightRow& row, bool toggle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppModel& model_;
    InsightRow row_;
    QWidget* content_;
    bool shownSelected_ = false;
};

} // namespace Sondrel
