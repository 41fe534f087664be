/*
 * Shows the tray's items as a table and translates between its rows and item ids. User selection
 * changes go out as a signal, while selections set by the program pass through the same selection
 * model under a flag that keeps the signal quiet. Copying by key reads the current selection and
 * fills the system clipboard; the context menu instead works on a set of ids fixed when it is
 * built, and copies to the pasteboard it was given or removes from the tray.
 */
#include "Sondrel/tray/view/TrayTableView.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "Sondrel/tray/CopyTrayNames.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/view/RowSecondary.h"
#include "Sondrel/tray/TrayTableModel.h"

namespace Sondrel {

namespace {

constexpr int sizeWidth = 100;
constexpr int statusWidth = 120;

} // namespace

TrayTableView::TrayTableView(ReviewTray& tray, std::function<Pasteboard*()> pasteboard, QWidget* parent)
    : QTableView(parent), tray_(tray), pasteboard_(std::move(pasteboard)), model_(new TrayTableModel(this)) {
    setObjectName(QStringLiteral("trayTable"));
    setAccessibleName(QStringLiteral("trayTable"));
    // Has to come before the column setup and the selection connection below: the header gets its
    // sections from the model, and setting a model installs a new selection model.
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The view does not take ownership of delegates, so each is parented to the table. A long name
    // loses its middle, and a long location its beginning, which keeps the end of the path
    // readable.
    setItemDelegateForColumn(TrayTableModel::name, new RowSecondary(Qt::ElideMiddle, this));
    setItemDelegateForColumn(TrayTableModel::where, new RowSecondary(Qt::ElideLeft, this));
    setItemDelegateForColumn(TrayTableModel::size, new RowSecondary(Qt::ElideRight, this));
    setItemDelegateForColumn(TrayTableModel::status, new RowSecondary(Qt::ElideRight, this));

    // Every row is one line high, whatever its name: the view never measures rows.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Same formula as the delegate's size hint: a 14-pixel font gives max(14, 16) + 8 = 24.
    rows->setDefaultSectionSize(std::max(fontMetrics().height(), RowSecondary::symbolSize) + 8);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setSortIndicatorShown(false);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setSectionResizeMode(TrayTableModel::name, QHeaderView::Stretch);
    columns->setSectionResizeMode(TrayTableModel::where, QHeaderView::Stretch);
    columns->setSectionResizeMode(TrayTableModel::size, QHeaderView::Fixed);
    columns->setSectionResizeMode(TrayTableModel::status, QHeaderView::Fixed);
    columns->resizeSection(TrayTableModel::size, sizeWidth);
    columns->resizeSection(TrayTableModel::status, statusWidth);

    copy_ = new QAction(tr("Copy"), this);
    copy_->setShortcut(QKeySequence::Copy);
    copy_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copy_);
    connect(copy_, &QAction::triggered, this, [this] {
        // A null result leaves the clipboard as it was. The clipboard takes ownership of the data,
        // hence the release.
        if (std::unique_ptr<QMimeData> names = copyTrayNames(selectedIds(), tray_, nullptr))
            QGuiApplication::clipboard()->setMimeData(names.release());
    });

    // The signal arrives while select() is still running, so the flag set around that call is
    // enough to tell the program's changes from the user's.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!selecting_) emit selectedIdsChanged();
    });
}

TrayTableView::~TrayTableView() = default;

// Whole rows are selected, so the top and bottom of each range suffice; the set absorbs a row that
// is met twice.
std::set<std::string> TrayTableView::selectedIds() const {
    std::set<std::string> ids;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) ids.insert(model_->idAt(row));
    return ids;
}

void TrayTableView::selectIds(const std::set<std::string>& ids) {
    std::vector<int> rows;
    rows.reserve(ids.size());
    for (const std::string& id : ids)
        if (const std::optional<int> row = model_->rowOf(id)) rows.push_back(*row);
    // The ids come in string order, not row order, and the run search below needs ascending rows:
    // 2, 3, 4, 7 become the ranges 2–4 and 7–7.
    std::ranges::sort(rows);
    // Neighbouring rows go in as one range: selecting ten thousand rows is a handful of ranges.
    QItemSelection selection;
    const int last = model_->columnCount() - 1;
    for (size_t first = 0; first < rows.size();) {
        size_t end = first + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
        // Spans all columns because the select() call below does not extend to rows by itself, and
        // isRowSelected() in menuIds() is true only for a fully selected row.
        selection.select(model_->index(rows[first], 0), model_->index(rows[end - 1], last));
        first = end;
    }
    selecting_ = true;
    // Replaces the old selection, so an empty set of ids, or one the table holds none of, clears
    // it.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    selecting_ = false;
}

std::set<std::string> TrayTableView::menuIds(int row) const {
    if (row < 0 || row >= model_->rowCount()) return {};
    if (selectionModel()->isRowSelected(row, {})) return selectedIds();
    return {model_->idAt(row)};
}

std::unique_ptr<QMenu> TrayTableView::contextMenu(const std::set<std::string>& ids) {
    // Owned by the caller alone: the table may go while the menu is held.
    auto menu = std::make_unique<QMenu>();
    QAction* copy = menu->addAction(ids.size() < 2 ? tr("Copy Name") : tr("Copy Names"));
    // The ids are captured by value, so later selection changes do not alter what the menu acts
    // on. The pasteboard is asked for at the moment of copying.
    connect(copy, &QAction::triggered, this, [this, ids] { copyTrayNames(ids, tray_, pasteboard_ ? pasteboard_() : nullptr); });
    QAction* remove = menu->addAction(tr("Remove from Tray"));
    // The screen prunes its selection when the tray's ids change.
    connect(remove, &QAction::triggered, this, [this, ids] { tray_.remove(ids); });
    return menu;
}

bool TrayTableView::event(QEvent* event) {
    // Copy belongs to the table while it has the focus, also when the window's menu binds the same key.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void TrayTableView::keyPressEvent(QKeyEvent* event) {
    // Accepting the override in event() makes the key arrive here as an ordinary press instead of
    // firing the action's shortcut, so the action is triggered by hand. The base class would copy
    // just the current cell's text.
    if (event->matches(QKeySequence::Copy)) {
        copy_->trigger();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TrayTableView::contextMenuEvent(QContextMenuEvent* event) {
    const std::set<std::string> ids = menuIds(rowAt(event->pos().y()));
    // A click below the last row gives row -1 and thus no ids, so no menu opens.
    if (ids.empty()) return;
    contextMenu(ids)->exec(event->globalPos());
}

} // namespace Sondrel
