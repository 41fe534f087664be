#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QByteArray>
#include <QMetaObject>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include "Sondrel/explore/FolderOutlineState.h"
#include "Sondrel/explore/FolderTableDataSource.h"

class QMenu;

namespace Sondrel {

class DefaultsStore;
class FolderNameCell;
class FolderTableModel;
class FolderTreeView;

// The Explore screen's folder table: the children of the folder in focus as an outline whose folders
// open in place. The screen describes it with a FolderOutlineState on every update (apply); what the
// user changes (selection, hover, open folders, order) goes back through the callbacks, and comes in
// again with the next state. While the table changes itself (reloads, expansion, selection), the
// notifications this causes are not sent back.
class FolderOutlineView final : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        // Two-way values: the primary selection, the hovered node, the open folders.
        std::function<void(std::optional<int32_t>)> setSelection;
        std::function<void(std::optional<int32_t>)> setHovered;
        std::function<void(const std::unordered_set<int32_t>&)> setExpanded;
        // When set, told every selection the user makes (all nodes, then the primary one), and a host
        // selection that could only partly be shown; setSelection is then not called.
        std::function<void(const std::vector<int32_t>&, std::optional<int32_t>)> onSelect;
        std::function<void(FolderTableDataSource::Order)> onSort;
        std::function<void(int32_t)> onZoom;
        std::function<QMenu*(int32_t)> onContextMenu;
        std::function<void()> onQuickLook;
    };

    struct ColumnSpec {
        int minimum;
        int initial;
        bool hideable;
    };
    static ColumnSpec columnSpec(FolderColumn column);

    // Column layout is kept in `defaults` under `columnsAutosaveName` (none, or a name that is not
    // 1 to 64 of [A-Za-z0-9._-], keeps nothing).
    FolderOutlineView(const FolderOutlineState& state, Callbacks callbacks, Executor& background, Executor& gui,
                      DefaultsStore* defaults = nullptr, std::optional<QString> columnsAutosaveName = std::nullopt,
                      QWidget* parent = nullptr);
    ~FolderOutlineView() override;

    void apply(const FolderOutlineState& state);

    FolderTreeView& treeView() { return *view_; }
    FolderTableModel& model() { return *model_; }
    FolderTableDataSource& data() { return *data_; }
    static bool isValidAutosaveName(const QString& name);

    // The header menu's three columns, checked when shown.
    QMenu* makeHeaderMenu();
    void setColumnHidden(FolderColumn column, bool hidden);
    // The name column takes what the other visible columns leave, at least its minimum.
    void fillWidth();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Syncing;

    void setUpHeader();
    void restoreColumns();
    void saveColumns();
    void attachLastOpened(LastOpenedCache* cache);
    void drawSortIndicator();
    void reloadKeepingState();
    void expandAgain();
    void applySelection(std::optional<int32_t> node);
    void selectRows(int32_t node);
    std::vector<int32_t> wantedSelection(int32_t node) const;
    QModelIndex shownRow(int32_t node);
    // `row` is the node's row when the caller has it.
    void applyHover(std::optional<int32_t> node, const QModelIndex& row = {});
    void hoverFromPointer(const QModelIndex& row);
    void userSelectionChanged();
    void userExpanded(const QModelIndex& row, bool expanded);
    void headerClicked(int section);
    void commandDown();
    void zoomIfPlainFolder(const QModelIndex& row);
    void childrenReady(int32_t folder);

    Callbacks callbacks_;
    std::shared_ptr<FolderTableDataSource> data_;
    FolderTableModel* model_;
    FolderTreeView* view_;
    FolderNameCell* nameCell_;
    DefaultsStore* defaults_;
    std::optional<QString> autosaveName_;
    QByteArray defaultColumns_;
    std::optional<int32_t> selected_;
    std::unordered_set<int32_t> selectedSet_;
    std::vector<int32_t> selectedIDs_;
    std::optional<int32_t> hovered_;
    bool isSyncing_ = false;
    QMetaObject::Connection lastOpenedConnection_;
};

} // namespace Sondrel
