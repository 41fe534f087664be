/*
 * Connects a tree view to an outside state: apply brings in a new state, and the callbacks report
 * what the user does. The data source holds tree, sort order and expanded folders, the model turns
 * them into rows, and this class keeps selection and hover by node number, so they can be found
 * again after a reload. Changes made by the code run under a Syncing guard, so the view's signals
 * are not mistaken for user input. Where such a change alters the selection or the expanded set by
 * itself, the report is queued until the current call is over. Column widths and order take a
 * separate path, through the header and the defaults store.
 */
#include "Sondrel/explore/view/FolderOutlineView.h"

#include <algorithm>
#include <ranges>

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "Sondrel/explore/view/FolderNameCell.h"
#include "Sondrel/explore/view/FolderPercentCell.h"
#include "Sondrel/explore/FolderRowMetrics.h"
#include "Sondrel/explore/FolderTableModel.h"
#include "Sondrel/explore/view/FolderTextCell.h"
#include "Sondrel/explore/view/FolderTreeView.h"
#include "Sondrel/model/base/DefaultsStore.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

using Tarnwick::NodeFlags;
using Tarnwick::ScanTree;
using Tarnwick::SortKey;

// Set while the table changes the view itself, so that the view's own notifications are not sent back.
class FolderOutlineView::Syncing {
public:
    // Keeps the earlier value and puts it back, so guards can be nested: when the one in
    // expandAgain ends, the one held by reloadKeepingState still counts.
    explicit Syncing(FolderOutlineView& owner) : owner_(owner), was_(owner.isSyncing_) { owner.isSyncing_ = true; }
    ~Syncing() { owner_.isSyncing_ = was_; }
    Syncing(const Syncing&) = delete;
    Syncing& operator=(const Syncing&) = delete;

private:
    FolderOutlineView& owner_;
    bool was_;
};

namespace {



int section(FolderColumn column) { return int(column); }

} // namespace

// Gives the smallest width, the initial width and whether the user may hide the column. The name
// column has to stay visible, and fillWidth relies on that.
FolderOutlineView::ColumnSpec FolderOutlineView::columnSpec(FolderColumn column) {
    switch (column) {
    case FolderColumn::name: return {260, 320, false};
    case FolderColumn::size: return {60, 80, false};
    case FolderColumn::percent: return {60, 120, false};
    case FolderColumn::items: return {60, 100, false};
    case FolderColumn::modified: return {60, 100, false};
    case FolderColumn::kind: return {60, 120, true};
    case FolderColumn::added: return {60, 100, true};
    case FolderColumn::lastOpened: return {60, 100, true};
    }
    // Reached just for a value outside the enumeration.
    return {60, 100, false};
}

bool FolderOutlineView::isValidAutosaveName(const QString& name) {
    // Matches the whole string, so a name such as "folder.columns-2" passes, while an empty one,
    // one with a space or slash, or one of 65 characters fails.
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9._-]{1,64}\\z"));
    return allowed.match(name).hasMatch();
}

FolderOutlineView::FolderOutlineView(const FolderOutlineState& state, Callbacks callbacks, Executor& background,
                                     Executor& gui, DefaultsStore* defaults, std::optional<QString> columnsAutosaveName,
                                     QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)),
      data_(FolderTableDataSource::make(state.tree, state.root, FolderTableDataSource::tableThreshold, background, gui)),
      model_(new FolderTableModel(data_, this)), view_(new FolderTreeView(this)), nameCell_(new FolderNameCell(this)),
      defaults_(defaults) {
    // A rejected name leaves autosaveName_ empty, and then columns are neither restored nor saved.
    if (columnsAutosaveName && isValidAutosaveName(*columnsAutosaveName)) autosaveName_ = columnsAutosaveName;
    // The state goes into the data source and the model before the view is attached and before the
    // first reload, so the rows are built once with the right order and units.
    data_->setMode(state.sizeMode);
    data_->setSort(state.sort);
    data_->duplicates = state.duplicates;
    data_->expanded = state.expanded;
    model_->setUseBinaryUnits(state.useBinaryUnits);
    selected_ = state.selection;
    selectedIDs_ = state.selectedIDs;
    attachLastOpened(state.lastOpened);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setObjectName(QStringLiteral("folderTable"));
    view_->setAccessibleName(QStringLiteral("folderTable"));
    view_->setModel(model_);
    view_->setUniformRowHeights(true);
    view_->setIndentation(rowIndentation);
    view_->setAlternatingRowColors(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click zooms into a folder through zoomIfPlainFolder; expanding as well would make
    // it do two things.
    view_->setExpandsOnDoubleClick(false);
    view_->setAllColumnsShowFocus(true);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setHoverColor(Theme(palette()).rowHover());
    view_->setItemDelegateForColumn(section(FolderColumn::name), nameCell_);
    view_->setItemDelegateForColumn(section(FolderColumn::percent), new FolderPercentCell(this));
    for (FolderColumn column : {FolderColumn::size, FolderColumn::items})
        view_->setItemDelegateForColumn(section(column), new FolderTextCell(true, this));
    for (FolderColumn column : {FolderColumn::modified, FolderColumn::kind, FolderColumn::added, FolderColumn::lastOpened})
        view_->setItemDelegateForColumn(section(column), new FolderTextCell(false, this));
    // Needs the model set above, because the header has no sections to size before that.
    setUpHeader();
    view_->viewport()->installEventFilter(this);

    view_->onCommandDown = [this] { commandDown(); };
    view_->onSpace = [this] {
        if (callbacks_.onQuickLook) callbacks_.onQuickLook();
    };
    view_->onHoverRow = [this](const QModelIndex& row) { hoverFromPointer(row); };
    view_->contextMenuForRow = [this](const QModelIndex& row) -> QMenu* {
        const std::optional<int32_t> node = FolderTableModel::nodeOf(row);
        if (!node || !callbacks_.onContextMenu) return nullptr;
        return callbacks_.onContextMenu(*node);
    };
    connect(view_, &QTreeView::doubleClicked, this, &FolderOutlineView::zoomIfPlainFolder);
    connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& row) { userExpanded(row, true); });
    connect(view_, &QTreeView::collapsed, this, [this](const QModelIndex& row) { userExpanded(row, false); });
    // setModel gives the view a new selection model, so this connection has to come after it and
    // would be lost if the model were set again.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FolderOutlineView::userSelectionChanged);
    data_->onChildrenReady = [guard = QPointer<FolderOutlineView>(this)](int32_t folder) {
        if (guard) guard->childrenReady(folder);
    };

    drawSortIndicator();
    // The signals are connected by now, so without the guard the first expansions and selection
    // would be reported as user actions.
    Syncing syncing(*this);
    model_->reload();
    expandAgain();
    if (selected_) selectRows(*selected_);
    hovered_ = std::nullopt;
}

FolderOutlineView::~FolderOutlineView() {
    // Stops a data source that outlives this widget from calling into an object that is being
    // taken apart.
    data_->onChildrenReady = {};
}

// Takes the default layout first, then restores the saved one, and connects the resize and move
// signals last, so that restoring does not write back to the store.
void FolderOutlineView::setUpHeader() {
    QHeaderView& header = *view_->header();
    header.setStretchLastSection(false);
    header.setSectionsClickable(true);
    header.setSectionsMovable(true);
    header.setFirstSectionMovable(false);
    header.setMinimumSectionSize(60);
    header.setSectionResizeMode(QHeaderView::Interactive);
    header.setContextMenuPolicy(Qt::CustomContextMenu);
    for (FolderColumn column : allFolderColumns) header.resizeSection(section(column), columnSpec(column).initial);
    // Taken after the initial widths are set, so restoreColumns can return to them when the stored
    // state is unusable.
    defaultColumns_ = header.saveState();
    restoreColumns();
    connect(&header, &QHeaderView::sectionClicked, this, &FolderOutlineView::headerClicked);
    connect(&header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = makeHeaderMenu();
        // A new menu is built for each request, so it has to delete itself when closed or they
        // would pile up under this widget.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view_->header()->mapToGlobal(at));
    });
    connect(&header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int logical) {
        const ColumnSpec spec = columnSpec(FolderColumn(logical));
        // The fitted width is kept between the column's own minimum and the largest section the
        // header allows.
        const int width = fitColumnWidth(*view_, logical, spec.minimum, view_->header()->maximumSectionSize());
        view_->header()->resizeSection(logical, width);
    });
    connect(&header, &QHeaderView::sectionResized, this, [this] { saveColumns(); });
    connect(&header, &QHeaderView::sectionMoved, this, [this] { saveColumns(); });
}

// Accepts a stored layout only if it is a byte array the header can read, has the expected number
// of columns, gives the visible ones a positive width and keeps the name first. Otherwise the
// defaults come back, since restoreState may already have changed the header.
void FolderOutlineView::restoreColumns() {
    QHeaderView& header = *view_->header();
    if (autosaveName_ && defaults_) {
        const QVariant stored = defaults_->value(*autosaveName_);
        bool usable = stored.typeId() == QMetaType::QByteArray && header.restoreState(stored.toByteArray()) &&
                      header.count() == int(allFolderColumns.size());
        if (usable) {
            int shown = 0;
            for (int logical = 0; logical < header.count(); ++logical) {
                // Hidden sections report a size of 0, which must not count as a broken width.
                if (header.isSectionHidden(logical)) continue;
                ++shown;
                usable = usable && header.sectionSize(logical) > 0;
            }
            usable = usable && shown > 0 && header.visualIndex(section(FolderColumn::name)) == 0;
        }
        if (!usable) header.restoreState(defaultColumns_);
    }
    // Runs for the default layout too, so the name column ends up visible and wide enough
    // whichever way was taken.
    header.showSection(section(FolderColumn::name));
    const int nameMinimum = columnSpec(FolderColumn::name).minimum;
    if (header.sectionSize(section(FolderColumn::name)) < nameMinimum)
        header.resizeSection(section(FolderColumn::name), columnSpec(FolderColumn::name).initial);
}

void FolderOutlineView::saveColumns() {
    if (!autosaveName_ || !defaults_) return;
    defaults_->setValue(*autosaveName_, view_->header()->saveState());
}

QMenu* FolderOutlineView::makeHeaderMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("folderTableColumns"));
    for (FolderColumn column : allFolderColumns) {
        if (!columnSpec(column).hideable) continue;
        QAction* action = menu->addAction(baseTitle(column));
        action->setCheckable(true);
        action->setChecked(!view_->header()->isSectionHidden(section(column)));
        action->setData(QString::fromLatin1(identifier(column).data(), qsizetype(identifier(column).size())));
        // Connected after setChecked, so giving the box its starting value does not change the
        // column.
        connect(action, &QAction::toggled, this, [this, column](bool shown) { setColumnHidden(column, !shown); });
    }
    return menu;
}

void FolderOutlineView::setColumnHidden(FolderColumn column, bool hidden) {
    if (!columnSpec(column).hideable) return;
    view_->header()->setSectionHidden(section(column), hidden);
    // Comes before saving, so the stored layout includes the width that the name column gains or
    // gives up.
    fillWidth();
    saveColumns();
}

// Gives the name column what the other visible columns leave. In a viewport of 1000 with others
// taking 400 it gets 600; in one of 600 it would get 200 but is held at 260, and the table scrolls
// sideways.
void FolderOutlineView::fillWidth() {
    QHeaderView& header = *view_->header();
    int others = 0;
    for (int logical = 0; logical < header.count(); ++logical)
        if (logical != section(FolderColumn::name) && !header.isSectionHidden(logical)) others += header.sectionSize(logical);
    const int width = std::max(columnSpec(FolderColumn::name).minimum, view_->viewport()->width() - others);
    if (header.sectionSize(section(FolderColumn::name)) != width) header.resizeSection(section(FolderColumn::name), width);
}

bool FolderOutlineView::eventFilter(QObject* watched, QEvent* event) {
    // Just looks at the resize; the event still goes on to the viewport.
    if (watched == view_->viewport() && event->type() == QEvent::Resize) fillWidth();
    return QWidget::eventFilter(watched, event);
}

// Every table on the cache hears of each date: the page being replaced and the one replacing it
// both live for a moment, and each ends its own connection when it goes.
void FolderOutlineView::attachLastOpened(LastOpenedCache* cache) {
    disconnect(lastOpenedConnection_);
    data_->lastOpened = cache;
    if (!cache) return;
    lastOpenedConnection_ = connect(cache, &LastOpenedCache::loaded, this, [this](const std::string& path) {
        // The path is looked up in the tree held when the date arrives, not the one at connection
        // time. A path without a node there is ignored.
        const std::optional<int32_t> node = data_->tree().nodeAtPath(path);
        if (node) model_->refreshCell(*node, FolderColumn::lastOpened);
    });
}

// Marks the first column whose key matches the sort order, and hides the arrow if there is none.
void FolderOutlineView::drawSortIndicator() {
    QHeaderView& header = *view_->header();
    const FolderTableDataSource::Order order = data_->sort();
    for (FolderColumn column : allFolderColumns) {
        if (sortKey(column) != order.key) continue;
        header.setSortIndicatorShown(true);
        header.setSortIndicator(section(column), order.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
    header.setSortIndicatorShown(false);
}

// Takes over the parts that differ and gathers them into a single reload. Tree and root come
// first, because expansion, selection and hover are looked up in them. Values the view already
// reported itself, such as a new sort order, compare equal here and cause no second reload.
void FolderOutlineView::apply(const FolderOutlineState& state) {
    bool changed = false;
    if (state.tree != data_->sharedTree()) {
        // A different tree object with the same generation is taken over without a reload on its
        // account.
        changed = changed || state.tree->generation() != data_->tree().generation();
        data_->setTree(state.tree);
    }
    if (state.root != data_->root()) {
        data_->setRoot(state.root);
        changed = true;
    }
    if (state.sizeMode != data_->mode()) {
        data_->setMode(state.sizeMode);
        emit model_->headerDataChanged(Qt::Horizontal, section(FolderColumn::size), section(FolderColumn::size));
        changed = true;
    }
    if (state.sort != data_->sort()) {
        data_->setSort(state.sort);
        drawSortIndicator();
        changed = true;
    }
    if (state.useBinaryUnits != model_->useBinaryUnits()) {
        model_->setUseBinaryUnits(state.useBinaryUnits);
        changed = true;
    }
    if (state.duplicates != data_->duplicates) {
        data_->duplicates = state.duplicates;
        changed = true;
    }
    if (state.lastOpened != data_->lastOpened) {
        attachLastOpened(state.lastOpened);
        changed = true;
    }
    selectedIDs_ = state.selectedIDs;

    const bool expandedChanged = state.expanded != data_->expanded;
    if (expandedChanged) {
        // The closing folders are collected before the set is replaced, since the old set is what
        // tells them apart.
        std::vector<int32_t> closed;
        for (int32_t node : data_->expanded)
            if (!state.expanded.contains(node)) closed.push_back(node);
        data_->expanded = state.expanded;
        Syncing syncing(*this);
        for (int32_t node : closed) {
            // The expanded set may hold numbers from an earlier tree, so the range is checked
            // before the lookup.
            if (node < 0 || node >= data_->tree().nodeCount()) continue;
            const QModelIndex row = model_->existingIndexOfNode(node);
            if (row.isValid()) view_->collapse(row);
        }
    }
    // When the new set is empty, collapsing above was enough; folders to open need the reload,
    // which expands them.
    if (changed || (expandedChanged && !state.expanded.empty())) reloadKeepingState();

    std::unordered_set<int32_t> wanted(state.selectedIDs.begin(), state.selectedIDs.end());
    // The set is compared only when onSelect is there, the callback that reports several rows;
    // otherwise the primary node decides.
    if (selected_ != state.selection || (callbacks_.onSelect && selectedSet_ != wanted)) applySelection(state.selection);
    if (hovered_ != state.hovered) applyHover(state.hovered);
}

void FolderOutlineView::reloadKeepingState() {
    Syncing syncing(*this);
    // The hover is cleared first, so the view does not hold a row from before the reload; it is
    // looked up again by node at the end.
    view_->setHoveredRow({});
    model_->reload();
    expandAgain();
    if (selected_) selectRows(*selected_);
    if (hovered_) view_->setHoveredRow(model_->existingIndexOfNode(*hovered_));
}

// Opens the folders in the expanded set from the top down, so a parent is open before its
// children. Node 7 at depth 1 comes before node 40 at depth 3, whatever the order in the set. The
// table's root is skipped, as it has no row of its own.
void FolderOutlineView::expandAgain() {
    const ScanTree& tree = data_->tree();
    std::vector<std::pair<size_t, int32_t>> byDepth;
    for (int32_t node : data_->expanded) {
        if (node < 0 || node >= tree.nodeCount() || node == data_->root()) continue;
        size_t depth = 0;
        for (std::optional<int32_t> at = tree.parent(node); at; at = tree.parent(*at)) ++depth;
        byDepth.emplace_back(depth, node);
    }
    std::ranges::sort(byDepth);
    Syncing syncing(*this);
    for (const auto& [depth, node] : byDepth) {
        const QModelIndex row = model_->indexOfNode(node);
        if (row.isValid()) view_->expand(row);
    }
}

// Puts the primary node last, which selectRows depends on. With 3, 5 and 8 selected, node 5 gives
// 3, 8, 5; node 9 is not among them, so the old selection is dropped and the result is just 9.
std::vector<int32_t> FolderOutlineView::wantedSelection(int32_t node) const {
    std::vector<int32_t> wanted;
    for (int32_t id : selectedIDs_)
        if (id >= 0 && id < data_->tree().nodeCount() && id != node) wanted.push_back(id);
    const bool listed = std::ranges::find(selectedIDs_, node) != selectedIDs_.end();
    if (!listed) wanted.clear();
    wanted.push_back(node);
    return wanted;
}

// Returns an invalid index for a node outside the tree, for the root itself and for one hidden in
// a closed folder.
QModelIndex FolderOutlineView::shownRow(int32_t node) {
    const ScanTree& tree = data_->tree();
    if (node < 0 || node >= tree.nodeCount() || node == data_->root()) return {};
    // Every folder between the table's root and the node must be open.
    for (std::optional<int32_t> at = tree.parent(node); at && *at != data_->root(); at = tree.parent(*at))
        if (!data_->expanded.contains(*at)) return {};
    return model_->indexOfNode(node);
}

// Selects a node set from outside, opening the folders that lead to it and scrolling there. If its
// row cannot be shown, the view's selection is cleared, but selected_ keeps the node, so a reload
// or childrenReady can try again.
void FolderOutlineView::applySelection(std::optional<int32_t> node) {
    selected_ = node;
    const ScanTree& tree = data_->tree();
    const bool valid = node && *node >= 0 && *node < tree.nodeCount();
    if (valid) {
        const std::vector<int32_t> wanted = wantedSelection(*node);
        selectedSet_ = {wanted.begin(), wanted.end()};
    } else {
        selectedSet_.clear();
    }
    Syncing syncing(*this);
    if (!valid) {
        view_->selectionModel()->clearSelection();
        return;
    }
    const std::vector<int32_t> ancestors = tree.ancestors(*node);
    const auto rootAt = std::ranges::find(ancestors, data_->root());
    bool grew = false;
    if (rootAt != ancestors.end()) {
        for (auto at = rootAt + 1; at != ancestors.end(); ++at) {
            // insert comes first in the expression so that it runs for each folder, even once grew
            // is true.
            grew = data_->expanded.insert(*at).second || grew;
            const QModelIndex row = model_->indexOfNode(*at);
            if (row.isValid()) view_->expand(row);
        }
    }
    const QModelIndex row = shownRow(*node);
    if (row.isValid()) {
        selectRows(*node);
        view_->scrollTo(row);
    } else {
        view_->selectionModel()->clearSelection();
    }
    if (grew && callbacks_.setExpanded) {
        // The callback runs after the current call has returned, so it cannot start another apply
        // in the middle of this one. It reads the expanded set at that time, and Qt drops the call
        // if this widget is gone.
        QMetaObject::invokeMethod(
            this, [this] { callbacks_.setExpanded(data_->expanded); }, Qt::QueuedConnection);
    }
}

// Selects the rows that can be shown and, if some cannot, narrows the stored selection to the
// shown ones and reports that through onSelect.
void FolderOutlineView::selectRows(int32_t node) {
    const std::vector<int32_t> wanted = wantedSelection(node);
    QItemSelectionModel& selection = *view_->selectionModel();
    QItemSelection rows;
    std::vector<int32_t> shown;
    const int lastColumn = model_->columnCount() - 1;
    // Leaves out the last entry, the primary node, which is selected further down as the current
    // row.
    for (size_t i = 0; i + 1 < wanted.size(); ++i) {
        const QModelIndex row = shownRow(wanted[i]);
        if (!row.isValid()) continue;
        rows.select(row, row.siblingAtColumn(lastColumn));
        shown.push_back(wanted[i]);
    }
    selection.select(rows, QItemSelectionModel::ClearAndSelect);
    const QModelIndex primary = shownRow(node);
    if (primary.isValid()) {
        // Select without Clear adds the primary row to those just selected, and making it current
        // also places the keyboard focus there.
        selection.setCurrentIndex(primary, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        shown.push_back(node);
    }
    if (shown.size() >= wanted.size() || !callbacks_.onSelect) return;
    selectedSet_ = {shown.begin(), shown.end()};
    // Without a row for the primary node, the last shown one takes its place, or none if nothing
    // is shown.
    selected_ = primary.isValid() ? std::optional(node) : shown.empty() ? std::nullopt : std::optional(shown.back());
    // The list and the primary are copied into the call, because the members may have changed by
    // the time it runs.
    QMetaObject::invokeMethod(
        this, [this, shown, primaryNode = selected_] { callbacks_.onSelect(shown, primaryNode); }, Qt::QueuedConnection);
}

void FolderOutlineView::userSelectionChanged() {
    if (isSyncing_) return;
    QModelIndexList rows = view_->selectionModel()->selectedRows(0);
    // selectedRows does not promise an order, so the rows are sorted by their position on screen
    // and reported from top to bottom.
    std::ranges::sort(rows, [this](const QModelIndex& a, const QModelIndex& b) {
        return view_->visualRect(a).top() < view_->visualRect(b).top();
    });
    std::vector<int32_t> list;
    for (const QModelIndex& row : rows)
        if (const auto node = FolderTableModel::nodeOf(row)) list.push_back(*node);
    const QModelIndex current = view_->selectionModel()->currentIndex();
    std::optional<int32_t> primary;
    // The current row can be one the user has just deselected; then the lowest selected row
    // becomes the primary.
    if (current.isValid() && view_->selectionModel()->isRowSelected(current.row(), current.parent()))
        primary = FolderTableModel::nodeOf(current.siblingAtColumn(0));
    else if (!list.empty())
        primary = list.back();
    selected_ = primary;
    selectedSet_ = {list.begin(), list.end()};
    // onSelect takes precedence and gets the whole list; setSelection is the fallback and gets the
    // primary alone.
    if (callbacks_.onSelect) callbacks_.onSelect(list, primary);
    else if (callbacks_.setSelection) callbacks_.setSelection(primary);
}

void FolderOutlineView::userExpanded(const QModelIndex& row, bool expanded) {
    // expand and collapse calls made under a Syncing guard end here, so they neither change the
    // set again nor reach the callback.
    if (isSyncing_) return;
    const std::optional<int32_t> node = FolderTableModel::nodeOf(row);
    if (!node) return;
    if (expanded) data_->expanded.insert(*node);
    else data_->expanded.erase(*node);
    if (callbacks_.setExpanded) callbacks_.setExpanded(data_->expanded);
}

void FolderOutlineView::applyHover(std::optional<int32_t> node, const QModelIndex& row) {
    // A valid row from the pointer is used directly. With a node alone the row is looked up, and
    // with neither the invalid index clears the highlight.
    view_->setHoveredRow(row.isValid() || !node ? row : model_->existingIndexOfNode(*node));
    hovered_ = node;
}

void FolderOutlineView::hoverFromPointer(const QModelIndex& row) {
    const std::optional<int32_t> node = FolderTableModel::nodeOf(row.siblingAtColumn(0));
    // Moving within the same row changes nothing, so the callback hears of a hover only when the
    // node changes.
    if (node == hovered_) return;
    applyHover(node, node ? row : QModelIndex());
    if (callbacks_.setHovered) callbacks_.setHovered(node);
}

// Clicking the sorted column flips the direction. A newly chosen column starts ascending for name
// and kind and descending for the rest, so sizes begin with the largest.
void FolderOutlineView::headerClicked(int logical) {
    if (logical < 0 || logical >= int(allFolderColumns.size())) return;
    const std::optional<SortKey> key = sortKey(FolderColumn(logical));
    if (!key) {
        drawSortIndicator(); // the header flipped its arrow on its own
        return;
    }
    FolderTableDataSource::Order order = data_->sort();
    if (*key == order.key) order.ascending = !order.ascending;
    else order = {*key, *key == SortKey::name || *key == SortKey::kind};
    data_->setSort(order);
    drawSortIndicator();
    reloadKeepingState();
    // Reported after the table is sorted, so a state sent back with this order finds nothing to
    // change.
    if (callbacks_.onSort) callbacks_.onSort(order);
}

void FolderOutlineView::zoomIfPlainFolder(const QModelIndex& row) {
    // The double click may land in any column, so the node is read from the first one.
    const std::optional<int32_t> node = FolderTableModel::nodeOf(row.siblingAtColumn(0));
    if (!node) return;
    const NodeFlags flags = data_->tree().flags(*node);
    // Packages are directories too, but they are left out here, so neither a double click nor the
    // key command zooms into them.
    if (flags.contains(NodeFlags::directory) && !flags.contains(NodeFlags::package) && callbacks_.onZoom)
        callbacks_.onZoom(*node);
}

void FolderOutlineView::commandDown() {
    const QModelIndex current = view_->selectionModel()->currentIndex();
    // The current row can remain after its selection is removed, so the command acts only if that
    // row is selected as well.
    if (!current.isValid() || !view_->selectionModel()->isRowSelected(current.row(), current.parent())) return;
    zoomIfPlainFolder(current);
}

// Once a folder's rows have arrived, expanded folders and selected nodes below it may have become
// reachable, so both are applied again. The guard keeps this from being reported as user input.
void FolderOutlineView::childrenReady(int32_t folder) {
    Syncing syncing(*this);
    model_->childrenReady(folder);
    expandAgain();
    if (selected_) selectRows(*selected_);
}

} // namespace Sondrel
