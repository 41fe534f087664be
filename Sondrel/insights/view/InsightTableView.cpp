/*
 * Shows an insight list in a tree view and keeps three things in step: the host's input, the lines
 * of the data source and the app model's insight selection. New sections, a new kind or a header
 * click change the data source, and reload() then resets the table model, spans the title lines
 * and selects again what the app model holds. The data source reports a finished sort through
 * onReady, which also ends in reload(). In the other direction, a selection made in the table goes
 * to the app model, and isSyncing_ keeps reload() from echoing its own changes there.
 */
#include "Sondrel/insights/view/InsightTableView.h"

#include <unordered_set>

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "Sondrel/insights/view/InsightContextMenu.h"
#include "Sondrel/commands/view/MoveToBinKey.h"
#include "Sondrel/explore/FolderRowMetrics.h"
#include "Sondrel/explore/view/FolderTextCell.h"
#include "Sondrel/explore/view/FolderTreeView.h"
#include "Sondrel/insights/actions/InsightRowActions.h"
#include "Sondrel/insights/view/InsightTableModel.h"
#include "Sondrel/insights/view/InsightTableNameCell.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

// Widths in pixels: the least a fit may give the column, and the width it starts with.
struct ColumnSpec {
    int minimum;
    int initial;
};

ColumnSpec columnSpec(InsightColumn column) {
    switch (column) {
    case InsightColumn::name: return {180, 300};
    case InsightColumn::location: return {100, 260};
    case InsightColumn::size: return {60, 90};
    case InsightColumn::detail: return {80, 260};
    }
    return {60, 100};
}

// The enum value doubles as the header's logical section. headerClicked() and the double-click fit
// cast the other way, so the enum's order and the model's columns must stay the same.
int section(InsightColumn column) { return int(column); }

} // namespace

std::optional<InsightSort> InsightTableView::defaultSort(InsightKind kind) {
    if (kind == InsightKind::oldInstallers) return std::nullopt;
    return InsightSort{InsightSort::Key::size, false};
}

// input_ is declared before kind_ and binary_, so these read the stored input and not the
// moved-from argument.
InsightTableView::InsightTableView(AppModel& model, Input input, QWidget* parent)
    : QWidget(parent), model_(model), input_(std::move(input)),
      data_(std::make_shared<InsightTableDataSource>(backgroundThreshold, model.userInitiatedExecutor(),
                                                     model.guiExecutor())),
      kind_(input_.kind), binary_(input_.useBinaryUnits) {
    // The sort is settled before setUp() hands over the sections, so their first resort already
    // uses it. Here and below, resort(false) follows a change of order alone and resort(true)
    // follows new sections.
    data_->sort = defaultSort(kind_);
    if (data_->sort) data_->resort(false);
    // The table model shares the data source, which can therefore outlive this widget; the guarded
    // pointer turns a late call into nothing.
    data_->onReady = [guard = QPointer<InsightTableView>(this)] {
        if (guard) guard->reload();
    };
    setUp();
}

// The table model is a child and is destroyed only after this body, still holding the data source.
// Dropping the callback here keeps it from reaching a half-destroyed view.
InsightTableView::~InsightTableView() { data_->onReady = {}; }

// The order matters in places: setModel() creates the selection model connected further down, the
// sections get their widths before showLocationFor() shares out the rest, and the sorting label
// exists before the event filter that moves it.
void InsightTableView::setUp() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new FolderTreeView(this);
    table_->setObjectName(QStringLiteral("insightTable"));
    table_->setAccessibleName(QStringLiteral("insightTable"));
    layout->addWidget(table_);

    tableModel_ = new InsightTableModel(data_, this);
    tableModel_->setUseBinaryUnits(binary_);
    table_->setModel(tableModel_);
    table_->setRootIsDecorated(false);
    table_->setItemsExpandable(false);
    table_->setUniformRowHeights(true);
    table_->setAlternatingRowColors(true);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAllColumnsShowFocus(true);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setHoverColor(Theme(palette()).rowHover());
    table_->setItemDelegateForColumn(section(InsightColumn::name), new InsightTableNameCell(this));
    table_->setItemDelegateForColumn(section(InsightColumn::location), new FolderTextCell(false, this));
    table_->setItemDelegateForColumn(section(InsightColumn::size), new FolderTextCell(true, this));
    table_->setItemDelegateForColumn(section(InsightColumn::detail), new FolderTextCell(false, this));

    QHeaderView& header = *table_->header();
    header.setStretchLastSection(false);
    header.setSectionsClickable(true);
    header.setSectionsMovable(false);
    header.setSectionResizeMode(QHeaderView::Interactive);
    // One floor for all sections when dragging: 60, the smallest of the column minimums. The
    // larger ones apply in the double-click fit and, for the name column, in fillWidth().
    header.setMinimumSectionSize(columnSpec(InsightColumn::size).minimum);
    for (InsightColumn column : allInsightColumns) header.resizeSection(section(column), columnSpec(column).initial);
    showLocationFor(kind_);
    connect(&header, &QHeaderView::sectionClicked, this, &InsightTableView::headerClicked);
    // A double click on a section's edge fits it to its contents, no narrower than the column's
    // own minimum and no wider than the header allows.
    connect(&header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int logical) {
        const int width = fitColumnWidth(*table_, logical, columnSpec(InsightColumn(logical)).minimum,
                                         table_->header()->maximumSectionSize());
        table_->header()->resizeSection(logical, width);
    });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &InsightTableView::selectionChanged);
    connect(table_, &QTreeView::doubleClicked, this, &InsightTableView::doubleClicked);
    addMoveToBinKey(table_, [this] { runMoveToBinCommand(model_); });
    table_->contextMenuForRow = [guard = QPointer<InsightTableView>(this)](const QModelIndex& index) -> QMenu* {
        QMenu* made = guard ? guard->menu(index.row()) : nullptr;
        // A menu with nothing in it would pop up as an empty box.
        if (made && made->isEmpty()) {
            delete made;
            return nullptr;
        }
        return made;
    };

    // A child of the viewport, so it lies over the empty line area and is placed in the viewport's
    // coordinates.
    sortingLabel_ = new QLabel(tr("Sorting…"), table_->viewport());
    sortingLabel_->setObjectName(QStringLiteral("insightTableSorting"));
    followSecondaryColour(sortingLabel_);
    sortingLabel_->hide();
    table_->viewport()->installEventFilter(this);

    // The data source is compared with the input first, so an empty list starts no sort. The
    // reload at the end runs either way.
    if (!InsightTableSection::same(input_.sections, data_->sections)) {
        data_->sections = input_.sections;
        data_->resort(true);
    }
    showSortIndicators();
    reload();
}

// Hiding or showing a section changes the room left for the name column without resizing the
// viewport, so the event filter would not notice; the width is shared out again here.
void InsightTableView::showLocationFor(InsightKind kind) {
    table_->header()->setSectionHidden(section(InsightColumn::location), kind == InsightKind::byType);
    fillWidth();
}

// Compares the new input with what is on display and reloads only for a difference. The values
// from before are taken first because a change of kind can already resort the data source.
void InsightTableView::update(Input input) {
    input_ = std::move(input);
    const size_t itemsBefore = data_->items().size();
    const std::optional<InsightSort> sortBefore = data_->sort;
    const bool binaryBefore = binary_;
    if (input_.kind != kind_) {
        kind_ = input_.kind;
        // A new kind drops the order the user clicked and starts in its own. From largest files
        // sorted by name to old installers, for example, the sort goes from name to none, and the
        // differing sort forces a reload below even with the same sections.
        data_->sort = defaultSort(kind_);
        if (data_->sort != sortBefore) data_->resort(false);
        showLocationFor(kind_);
        showSortIndicators();
    }
    if (InsightTableSection::same(input_.sections, data_->sections)) {
        binary_ = input_.useBinaryUnits;
        // A switch of units alone gets past this check, since the sizes must be written anew. A
        // change of kind that leaves sections, sort and units alike returns here with its column
        // and indicator already updated.
        if (data_->items().size() == itemsBefore && data_->sort == sortBefore && binary_ == binaryBefore) return;
    } else {
        data_->sections = input_.sections;
        data_->resort(true);
        binary_ = input_.useBinaryUnits;
    }
    reload();
}

// Rebuilds the table from the data source and puts the app model's selection back. While
// isSyncing_ is set, selectionChanged() ignores what the table reports, so the reset and the
// reselection are not written back as if the user had made them.
void InsightTableView::reload() {
    ++reloads_;
    isSyncing_ = true;
    tableModel_->setUseBinaryUnits(binary_);
    // A reset also clears the table's own selection, so no line stays selected that the model's
    // selection does not hold.
    tableModel_->reload();
    const auto& items = data_->items();
    // The view forgets its spans at a reset, so each title line is spanned again.
    for (size_t line = 0; line < items.size(); ++line)
        if (items[line].isHeader()) table_->setFirstColumnSpanned(int(line), {}, true);
    // The label shows only while there are no lines at all; lines still on display during a sort
    // stay uncovered.
    sortingLabel_->setVisible(data_->isSorting() && items.empty());
    placeSortingLabel();

    std::unordered_set<std::string_view> ids; // the selection's rows outlive the loop
    for (const InsightRow& row : model_.insightSelection()) ids.insert(row.id());
    // With nothing selected in the model, the reset has already done the work. Otherwise the lines
    // are gathered into one selection and applied in a single step, and the Rows flag widens each
    // first-column index to its whole line. An id that has no line here is passed over and stays
    // in the model's selection.
    if (!ids.empty()) {
        QItemSelection selection;
        for (size_t line = 0; line < items.size(); ++line) {
            if (items[line].isHeader() || !ids.contains(items[line].row->id())) continue;
            const QModelIndex index = tableModel_->index(int(line), 0);
            selection.select(index, index);
        }
        table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    isSyncing_ = false;
}

// Takes the arrow from the data source's sort, the only record of the order. A column without a
// sort key never matches, and with no sort the arrow is hidden.
void InsightTableView::showSortIndicators() {
    QHeaderView& header = *table_->header();
    if (!data_->sort) {
        header.setSortIndicatorShown(false);
        return;
    }
    for (InsightColumn column : allInsightColumns) {
        if (sortKey(column) != data_->sort->key) continue;
        header.setSortIndicatorShown(true);
        header.setSortIndicator(section(column), data_->sort->ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
}

void InsightTableView::headerClicked(int logical) {
    // The range is checked before the cast: with four columns, sections 0 to 3 become a column and
    // anything else counts as having no key.
    const std::optional<InsightColumn> column =
        logical >= 0 && logical < int(allInsightColumns.size()) ? std::optional(InsightColumn(logical)) : std::nullopt;
    const std::optional<InsightSort::Key> key = column ? sortKey(*column) : std::nullopt;
    if (!key) {
        // The header flips its own indicator on any click; Details sorts nothing, so put it back.
        showSortIndicators();
        return;
    }
    data_->toggleSort(*key);
    showSortIndicators();
    // Shows what the data source holds right now; if the sort finishes later, onReady reloads once
    // more.
    reload();
}

// The selection model lists lines in no promised order, so they are sorted by line number first.
// Title lines are passed over, and the rows are copies that stay valid after a reload.
std::vector<InsightRow> InsightTableView::selectedRows() const {
    QModelIndexList lines = table_->selectionModel()->selectedRows();
    std::sort(lines.begin(), lines.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<InsightRow> rows;
    rows.reserve(size_t(lines.size()));
    for (const QModelIndex& index : lines)
        if (const InsightTableItem* item = tableModel_->item(index.row()); item && !item->isHeader())
            rows.push_back(*item->row);
    return rows;
}

void InsightTableView::selectionChanged() {
    if (isSyncing_) return;
    model_.setInsightSelection(selectedRows());
}

void InsightTableView::doubleClicked(const QModelIndex& index) {
    const InsightTableItem* item = tableModel_->item(index.row());
    // A row without a path has nothing to reveal.
    if (!item || item->isHeader() || item->row->path().empty()) return;
    InsightRowActions::revealRowInFinder(model_, *item->row);
}

QMenu* InsightTableView::menu(int line) {
    const InsightTableItem* item = tableModel_->item(line);
    if (!item || item->isHeader()) return nullptr;
    const QModelIndex index = tableModel_->index(line, 0);
    if (!table_->selectionModel()->isRowSelected(line, {}))
        table_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return insightContextMenu(selectedRows(), model_, this);
}

// Only watches the viewport's resizes; the event still goes on to the viewport.
bool InsightTableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::Resize) {
        fillWidth();
        placeSortingLabel();
    }
    return QWidget::eventFilter(watched, event);
}

// Gives the name column whatever the other visible columns leave. With the initial widths they
// take 260 + 90 + 260 = 610, so a viewport of 1000 leaves 390. At 700 only 90 would remain, so the
// name keeps its minimum of 180 and the table scrolls sideways.
void InsightTableView::fillWidth() {
    QHeaderView& header = *table_->header();
    int others = 0;
    for (InsightColumn column : allInsightColumns)
        if (column != InsightColumn::name && !header.isSectionHidden(section(column))) others += header.sectionSize(section(column));
    const int width = std::max(columnSpec(InsightColumn::name).minimum, table_->viewport()->width() - others);
    if (header.sectionSize(section(InsightColumn::name)) != width) header.resizeSection(section(InsightColumn::name), width);
}

// Centred across the viewport and 40 pixels from its top: a label of 100 in a viewport of 800
// starts at 350. A label wider than the viewport starts at 0, so its beginning stays readable.
void InsightTableView::placeSortingLabel() {
    sortingLabel_->adjustSize();
    const int x = (table_->viewport()->width() - sortingLabel_->width()) / 2;
    sortingLabel_->move(std::max(0, x), 40);
}

} // namespace Sondrel
