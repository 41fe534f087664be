#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include <QTableView>

class QMenu;

namespace Sondrel {

class Pasteboard;
class ReviewTray;
class TrayTableModel;

// The tray's table ("trayTable"): one row per item, several selectable at once, no sorting, one line a
// row. Its context menu copies names and takes items out of the tray; Copy copies the selected names.
// The screen owns the selection: the table reports the user's changes and is told what to select.
class TrayTableView : public QTableView {
    Q_OBJECT

public:
    // `pasteboard` is where the context menu copies to (the model's); it may give none.
    TrayTableView(ReviewTray& tray, std::function<Pasteboard*()> pasteboard, QWidget* parent = nullptr);
    ~TrayTableView() override;

    TrayTableModel& tableModel() const { return *model_; }
    std::set<std::string> selectedIds() const;
    // Selects exactly these ids (those the table holds) without reporting a change.
    void selectIds(const std::set<std::string>& ids);

    // What a right-click on `row` acts on: the selection when the row is part of it, else the row.
    std::set<std::string> menuIds(int row) const;
    // "Copy Name" or "Copy Names", then "Remove from Tray", for these ids.
    std::unique_ptr<QMenu> contextMenu(const std::set<std::string>& ids);
    // Copies the selected names for pasting elsewhere.
    QAction* copyAction() const { return copy_; }

signals:
    // The user changed the selection.
    void selectedIdsChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ReviewTray& tray_;
    std::function<Pasteboard*()> pasteboard_;
    TrayTableModel* model_;
    QAction* copy_;
    bool selecting_ = false;
};

} // namespace Sondrel
