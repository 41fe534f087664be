/*
 * Lays a summary label over the viewport of a scrolling list and fills both from one computed
 * result. followModel notices changed groups or units and calls setGroups, which numbers the
 * request, has ClutterSections made through runThenApply, and then updates label, delegate and
 * list model together. Selection flows the other way: selectionChanged passes the chosen rows to
 * the AppModel, while rowMenu and revealLine first settle the selection and then act on it.
 */
#include "Sondrel/insights/view/ClutterView.h"

#include <algorithm>

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Sondrel/commands/view/MoveToBinKey.h"
#include "Sondrel/insights/view/ClutterSectionsDelegate.h"
#include "Sondrel/insights/view/ClutterSectionsModel.h"
#include "Sondrel/insights/view/InsightContextMenu.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/Executor.h"
#include "Sondrel/model/base/ObservedRefresh.h"

namespace Sondrel {

ClutterView::ClutterView(AppModel& model, QWidget* parent)
    : ClutterView(&model, model.userInitiatedExecutor(), model.guiExecutor(), parent) {}

ClutterView::ClutterView(AppModel* model, Executor& background, Executor& gui, QWidget* parent)
    : QWidget(parent), model_(model), background_(background), gui_(gui) {
    setObjectName("clutter");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 0);
    column->setSpacing(0);

    list_ = new QListView(this);
    list_->setObjectName("clutterList");
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines are laid out 2,000 at a time with the event loop running in between, so a very long
    // list does not block the window while it is measured.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(2'000);
    list_->setResizeMode(QListView::Adjust);
    list_->setSpacing(0);
    list_->viewport()->setAutoFillBackground(false);
    // The cards stand on the window's background. A style sheet would do this too, but it also rewrites
    // the palette the delegate takes its light or dark colours from, and drew dark cards in light mode.
    QPalette clear = list_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    list_->setPalette(clear);
    sections_ = new ClutterSectionsModel(this);
    list_->setModel(sections_);
    delegate_ = new ClutterSectionsDelegate(list_);
    list_->setItemDelegate(delegate_);
    column->addWidget(list_, 1);
    // The summary heads the scrolled content: it stands in the room the first line leaves above its
    // card and moves with the cards.
    summary_ = makeSecondaryLabel({}, list_->viewport());
    summary_->setObjectName("clutterSummary");
    summary_->hide();
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ClutterView::placeSummary);
    list_->viewport()->installEventFilter(this);

    // This has to come after setModel above, which gives the list a new selection model; a
    // connection made to an earlier one would miss the changes.
    if (model_) {
        list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ClutterView::selectionChanged);
        connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { revealLine(index.row()); });
        addMoveToBinKey(list_, [this] { runMoveToBinCommand(*model_); });
        list_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            // indexAt takes viewport coordinates, and so does the mapToGlobal below, because an
            // item view reports its context menu position relative to the viewport.
            const QModelIndex index = list_->indexAt(at);
            if (!index.isValid()) return;
            if (QMenu* menu = rowMenu(index.row())) menu->popup(list_->viewport()->mapToGlobal(at));
        });
        refresher_ = new ObservedRefresh(this, [this] { followModel(); });
        refresher_->refreshNow();
    } else {
        list_->setSelectionMode(QAbstractItemView::NoSelection);
    }
}

void ClutterView::followModel() {
    if (!model_) return;
    const SharedClutterGroups& groups = model_->clutterGroups();
    const bool binary = model_->settings().useBinaryUnits;
    // The model's groups are unchanged while their storage is.
    if (followed_ == groups && binary == followedBinary_) return;
    followed_ = groups;
    followedBinary_ = binary;
    setGroups(followed_, binary);
}

void ClutterView::setGroups(std::shared_ptr<const std::vector<ClutterGroup>> groups, bool binary) {
    // Each call takes the next number and the lambda below remembers it. If requests 1 and 2 are
    // both running and 2 finishes first, 1 then finds latest_ at 2 and is dropped.
    const uint64_t request = ++latest_;
    runThenApply(
        background_, gui_, this,
        [groups = std::move(groups), binary] { return ClutterSections::make(groups, binary); },
        [this, request](ClutterSections made) {
            // A slower, older computation finishing last must not replace a newer one.
            if (request != latest_) return;
            summary_->setText(made.summary);
            summary_->setVisible(!made.summary.isEmpty());
            // The leading space goes in before the model reset, because the reset makes the list
            // ask for line sizes again. Everything read from made.summary must also come before
            // the move in the next line.
            delegate_->setLeadingSpace(made.summary.isEmpty() ? 0 : summary_->sizeHint().height() + summaryGap);
            sections_->setSections(std::move(made));
            placeSummary();
        });
}

// Keeps the label in step with the content: scrolled down by 120 pixels, it stands at y = -120,
// mostly or wholly above the visible part. It needs calling after a scroll, a resize or a new
// text, since no layout manages the label.
void ClutterView::placeSummary() {
    summary_->setGeometry(0, -list_->verticalScrollBar()->value(), list_->viewport()->width(),
                          summary_->sizeHint().height());
}

bool ClutterView::eventFilter(QObject* watched, QEvent* event) {
    // The event is only watched and still goes on to the viewport, which needs it for its own
    // layout.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) placeSummary();
    return QWidget::eventFilter(watched, event);
}

const ClutterSections& ClutterView::shown() const { return sections_->sections(); }

QString ClutterView::summaryText() const { return summary_->text(); }

QMenu* ClutterView::rowMenu(int line) {
    if (!model_) return nullptr;
    const InsightRow* row = sections_->line(line).row;
    if (row == nullptr) return nullptr;
    // A click on a line outside the selection replaces the selection, so the menu never acts on
    // rows other than the ones shown as chosen.
    if (!list_->selectionModel()->isSelected(sections_->index(line)))
        list_->selectionModel()->select(sections_->index(line), QItemSelectionModel::ClearAndSelect);
    QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    // selectedIndexes promises no order, so the rows are sorted to reach the menu in the order
    // they stand on screen.
    std::ranges::sort(selected, {}, &QModelIndex::row);
    std::vector<InsightRow> rows;
    for (const QModelIndex& index : selected)
        if (const InsightRow* chosen = sections_->line(index.row()).row) rows.push_back(*chosen);
    QMenu* menu = insightContextMenu(rows, *model_, this);
    // A menu with nothing in it would pop up as an empty box.
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void ClutterView::revealLine(int line) {
    if (!model_) return;
    const InsightRow* row = sections_->line(line).row;
    if (row == nullptr || row->path().empty()) return;
    // Copied because row points into the list's sections. The select call below runs
    // selectionChanged, which calls into the AppModel, and the copy stays valid whatever happens
    // to the sections meanwhile.
    const InsightRow chosen = *row;
    list_->selectionModel()->select(sections_->index(line), QItemSelectionModel::ClearAndSelect);
    model_->revealRowInFinder(chosen);
}

// Sends the whole selection each time, not the difference, so an emptied selection reaches the
// model as an empty list. Header lines carry no row and are passed over.
void ClutterView::selectionChanged() {
    if (!model_) return;
    std::vector<InsightRow> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
        if (const InsightRow* row = sections_->line(index.row()).row) rows.push_back(*row);
    model_->setInsightSelection(std::move(rows));
}

} // namespace Sondrel
