/*
 * Builds the Explore screen as a column of notes, main area and path bar, and keeps it in step
 * with a shared model. Actions in the treemap and table are written to the model through
 * callbacks, and refresh(), run by the refresher, then brings the widgets up to date from it. A
 * refresh hands over a newer tree and reveals the wanted path first, since the page, view states,
 * path bar, title and toolbar that follow are all read from the model. The two notes depend on the
 * inputs alone and are set outside that cycle.
 */
#include "Sondrel/explore/view/ExploreView.h"

#include <QFrame>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Sondrel/commands/view/MoveToBinKey.h"
#include "Sondrel/explore/view/ExploreSplitArea.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/explore/view/ExtensionFilterView.h"
#include "Sondrel/explore/view/FolderOutlineView.h"
#include "Sondrel/explore/view/PathBar.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/scanning/view/EmptyStateView.h"
#include "Sondrel/scanning/view/IncompleteScanNote.h"
#include "Sondrel/shell/state/WindowContext.h"
#include "Sondrel/views/view/TreemapView.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

namespace {

QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName(QStringLiteral("exploreDivider"));
    return line;
}

// A path without a slash is its own name, and so is the bare root: "/" stays "/", as cutting after
// its slash would leave nothing. "/home" gives "home" and "/home/docs" gives "docs", while a
// trailing slash, as in "/home/", leaves an empty name.
QString lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name =
        slash == std::string::npos || (slash == 0 && path.size() == 1) ? std::string_view(path)
                                                                       : std::string_view(path).substr(slash + 1);
    return displayText(name);
}

} // namespace

ExploreView::ExploreView(ExploreInputs inputs, std::optional<std::string> path, WindowContext* context,
                         QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), path_(std::move(path)), context_(context) {
    setObjectName(QStringLiteral("exploreScreen"));
    ExploreViewModel& model = *inputs_.model;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    offlineNote_ = new IncompleteScanNote(inputs_.offlineNote.value_or(QString()), offlineIdentifier, this);
    stack->addWidget(offlineNote_);
    offlineDivider_ = divider(this);
    stack->addWidget(offlineDivider_);
    incompleteNote_ =
        new IncompleteScanNote(tr("This scan is incomplete, so some totals are too low."), incompleteIdentifier, this);
    stack->addWidget(incompleteNote_);
    incompleteDivider_ = divider(this);
    stack->addWidget(incompleteDivider_);
    showNotes();

    main_ = new QStackedWidget(this);
    filterView_ = new ExtensionFilterView(main_);
    filterView_->onClear = [this] { clearFilter(); };
    filterView_->onOpen = [this](const InsightRow& row) { openFilterRow(row); };
    main_->addWidget(filterView_);
    emptyHolder_ = new QWidget(main_);
    new QVBoxLayout(emptyHolder_);
    emptyHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    main_->addWidget(emptyHolder_);

    treemap_ = new TreemapView(*inputs_.background, *inputs_.gui);
    // Read at the time of the call, so a later change of the window's values counts. With no
    // context, or one already destroyed, the answer is false.
    treemap_->reduceMotion = [context = QPointer<WindowContext>(context_)] { return context && context->reduceMotion(); };
    // A weak pointer: it turns null when the model is destroyed, so a late signal from a widget is
    // dropped instead of reaching a dead object.
    QPointer<ExploreViewModel> guard = inputs_.model;
    FolderOutlineView::Callbacks callbacks;
    callbacks.setSelection = [guard](std::optional<int32_t> node) {
        if (guard != nullptr) guard->setSelectedNode(node);
    };
    callbacks.setHovered = [guard](std::optional<int32_t> node) {
        if (guard != nullptr) guard->setHover(node);
    };
    // The table speaks in node ids, which belong to one tree, while the model takes expanded
    // folders as full paths. makeTableState() reads them back as ids of the model's current tree.
    callbacks.setExpanded = [guard](const std::unordered_set<int32_t>& nodes) {
        if (guard == nullptr) return;
        std::set<std::string> paths;
        for (int32_t node : nodes) paths.insert(guard->tree()->fullPath(node));
        guard->setExpandedPaths(std::move(paths));
    };
    callbacks.onSelect = [guard](const std::vector<int32_t>& nodes, std::optional<int32_t> primary) {
        if (guard != nullptr) guard->selectFromList(nodes, primary);
    };
    callbacks.onSort = [guard](FolderTableDataSource::Order order) {
        if (guard != nullptr) guard->setSort({order.key, order.ascending});
    };
    callbacks.onZoom = [guard](int32_t node) {
        if (guard != nullptr) guard->focusNode(node);
    };
    // Goes through inputs_ at call time, so a menu builder passed later to setInputs() is used.
    // Without one the table still gets a menu, an empty one that deletes itself on closing.
    callbacks.onContextMenu = [this](int32_t node) -> QMenu* {
        if (inputs_.contextMenu) return inputs_.contextMenu(node);
        auto* empty = new QMenu(this);
        empty->setAttribute(Qt::WA_DeleteOnClose);
        return empty;
    };
    callbacks.onQuickLook = [this] {
        if (inputs_.onQuickLook) inputs_.onQuickLook();
    };
    const int32_t focus = model.focusNodeID();
    // The table's constructor needs a state, so one is made here, before the first refresh; that
    // refresh makes it again, as it may replace the tree or move the focus.
    tableState_ = makeTableState(focus);
    table_ = new FolderOutlineView(tableState_, std::move(callbacks), *inputs_.background, *inputs_.gui,
                                   inputs_.defaults, inputs_.columnsAutosaveName);
    if (inputs_.onMoveToBin) {
        addMoveToBinKey(treemap_, inputs_.onMoveToBin);
        addMoveToBinKey(table_, inputs_.onMoveToBin);
    }
    splitArea_ = new ExploreSplitArea(treemap_, table_, main_);
    splitArea_->onSplitDrag = [guard](double share) {
        if (guard != nullptr) guard->setSplit(share);
    };
    main_->addWidget(splitArea_);
    stack->addWidget(main_, 1);
    stack->addWidget(divider(this));
    pathBar_ = new PathBar(model, [this] {
        if (inputs_.onQuickLook) inputs_.onQuickLook();
    }, this);
    stack->addWidget(pathBar_);

    // Comes after every child widget is built, because refresh() uses them all. The immediate run
    // fills the screen and sets the title before the constructor returns; no toolbar exists yet,
    // so that step is skipped.
    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    if (context_ != nullptr) connect(context_, &WindowContext::changed, refresher_, &ObservedRefresh::schedule);
    refresher_->refreshNow();
}

ExploreView::~ExploreView() = default;

void ExploreView::setInputs(ExploreInputs inputs) {
    // The callbacks, the path bar and the views were wired to the first model, so inputs for
    // another one are ignored as a whole.
    if (inputs.model != inputs_.model) return;
    inputs_ = std::move(inputs);
    showNotes();
    refresher_->schedule();
}

void ExploreView::showNotes() {
    offlineNote_->setVisible(inputs_.offlineNote.has_value());
    offlineDivider_->setVisible(inputs_.offlineNote.has_value());
    if (inputs_.offlineNote) offlineNote_->setText(*inputs_.offlineNote);
    incompleteNote_->setVisible(!inputs_.scan.completed);
    incompleteDivider_->setVisible(!inputs_.scan.completed);
}

void ExploreView::refreshNow() { refresher_->refreshNow(); }

// The order matters: the tree is replaced before the path is looked up in it, and the focus is
// read after both, since revealing can move it.
void ExploreView::refresh() {
    if (inputs_.model == nullptr) return;
    ExploreViewModel& model = *inputs_.model;
    runTreeTask();
    runRevealTask();
    const int32_t focus = model.focusNodeID();
    showMainArea(focus);
    applyViews(focus);
    pathBar_->refresh();
    const std::vector<int32_t> crumbs = model.crumbs();
    // With no crumbs the title falls back to node 0, the root.
    const QString title = displayText(model.tree()->name(crumbs.empty() ? 0 : crumbs.back()));
    if (title != title_) {
        // Stored before the callback runs, so a listener that calls screenTitle() reads the new
        // title.
        title_ = title;
        if (onTitleChanged) onTitleChanged();
    }
    updateToolbar();
}

// Offers each scan tree to the model once. If the scan brings generation 7 while the model holds
// 5, the tree is replaced and 7 is remembered; the next refresh sees 7 again and returns at once.
// The generation is remembered even when the model already has that tree, so a later tree set on
// the model by other means isn't overwritten with this one.
void ExploreView::runTreeTask() {
    const auto& tree = inputs_.scan.tree;
    if (!tree || seenGeneration_ == tree->generation()) return;
    seenGeneration_ = tree->generation();
    ExploreViewModel& model = *inputs_.model;
    if (model.tree()->generation() == tree->generation()) return;
    model.replaceTree(tree);
    ++treeReplacements_;
}

void ExploreView::runRevealTask() {
    if (revealDone_) return;
    // Set before the lookup, so the reveal is tried a single time. A path missing from the tree is
    // not looked for again, and later refreshes don't pull the user back to it.
    revealDone_ = true;
    if (!path_) return;
    ExploreViewModel& model = *inputs_.model;
    if (const auto node = model.tree()->nodeAtPath(*path_)) model.reveal(*node);
}

// Picks one page by rank: an extension filter wins over the empty state, and the empty state over
// the treemap and table.
void ExploreView::showMainArea(int32_t) {
    ExploreViewModel& model = *inputs_.model;
    if (const auto& filter = model.extensionFilter()) {
        filterView_->setUseBinaryUnits(inputs_.useBinaryUnits);
        // An equal result is not set again, so a refresh caused by something else leaves the list
        // as it is.
        if (!(filterView_->result() == *filter)) filterView_->setResult(*filter);
        main_->setCurrentWidget(filterView_);
        return;
    }
    if (const auto state = model.emptyState()) {
        // The widget is kept while its kind stays the same, even when another page is in front,
        // and is made anew for a different kind.
        if (emptyState_ == nullptr || emptyState_->kind() != *state) {
            delete emptyState_;
            emptyState_ = new EmptyStateView(*state, inputs_.onUnreadableAction, nullptr, std::nullopt, emptyHolder_);
            emptyHolder_->layout()->addWidget(emptyState_);
            emptyState_->show();
        }
        main_->setCurrentWidget(emptyHolder_);
        return;
    }
    splitArea_->setArrangement(model.layout(), model.storedSplit());
    main_->setCurrentWidget(splitArea_);
}

TreemapState ExploreView::makeTreemapState(int32_t focus) const {
    ExploreViewModel& model = *inputs_.model;
    QPointer<ExploreViewModel> guard = inputs_.model;
    TreemapState state;
    state.tree = model.tree();
    state.root = focus;
    state.sizeMode = model.sizeMode();
    state.colorMode = model.colorMode();
    // A hovered node takes the highlight from the selected one; when the hover ends, the selection
    // is highlighted again.
    if (const auto hover = model.hover()) state.highlighted = model.highlightTarget(*hover);
    else if (const auto selected = model.selectedNode()) state.highlighted = model.highlightTarget(*selected);
    state.useBinaryUnits = inputs_.useBinaryUnits;
    state.referenceDate = inputs_.scan.scannedAt;
    state.onHover = [guard](std::optional<int32_t> node) {
        if (guard != nullptr) guard->setHover(node);
    };
    state.onZoom = [guard](int32_t node) {
        if (guard != nullptr) guard->focusNode(node);
    };
    state.onSelect = [guard](int32_t node) {
        if (guard == nullptr) return;
        // A click in the treemap selects a single item, so the further selected paths are cleared
        // along with it.
        guard->setSelectionPath(guard->tree()->fullPath(node));
        guard->setAlsoSelectedPaths({});
    };
    // Calling an empty std::function throws, so the treemap gets one that does nothing when there
    // is no action.
    state.onQuickLook = inputs_.onQuickLook ? inputs_.onQuickLook : std::function<void()>([] {});
    state.takesFocus = model.layout() == ExploreLayout::map;
    state.onContextMenu = inputs_.contextMenu;
    state.onTiles = [guard](const std::unordered_set<int32_t>& nodes) {
        // Writes only a changed set, so a repeated report of the same tiles causes no new change
        // in the model.
        if (guard != nullptr && guard->visibleTiles() != nodes) guard->setVisibleTiles(nodes);
    };
    state.duplicates = model.duplicates();
    return state;
}

FolderOutlineState ExploreView::makeTableState(int32_t focus) const {
    ExploreViewModel& model = *inputs_.model;
    FolderOutlineState state;
    state.tree = model.tree();
    state.root = focus;
    state.sizeMode = model.sizeMode();
    state.useBinaryUnits = inputs_.useBinaryUnits;
    state.sort = {model.sort().first, model.sort().second};
    state.selection = model.selectedNode();
    state.selectedIDs = model.selectedNodes();
    state.hovered = model.hover();
    state.expanded = model.expandedNodes();
    state.duplicates = model.duplicates();
    state.lastOpened = inputs_.lastOpened;
    return state;
}

// Both states are kept as members, so treemapState() and tableState() return what was last
// applied. The flag is false for the first treemap state and true for those after it.
void ExploreView::applyViews(int32_t focus) {
    treemapState_ = makeTreemapState(focus);
    treemap_->apply(treemapState_, treemapApplied_);
    treemapApplied_ = true;
    tableState_ = makeTableState(focus);
    table_->apply(tableState_);
}

// At the root the scope is the whole scan, named by the window's rescan target or else by the
// root's last component: "/srv/data" gives "data". With the focus on "/srv/data/logs" it is the
// folder "logs".
std::optional<RescanScope> ExploreView::rescanScope() const {
    if (inputs_.model == nullptr) return std::nullopt;
    const ExploreViewModel& model = *inputs_.model;
    const std::string& rootPath = model.tree()->rootPath();
    if (model.focusPath() == rootPath) {
        const WindowValues values = windowValues();
        return RescanScope::whole(values.rescanTarget ? *values.rescanTarget : lastComponent(rootPath));
    }
    return RescanScope::folder(lastComponent(model.focusPath()));
}

WindowValues ExploreView::windowValues() const { return context_ != nullptr ? context_->values() : WindowValues{}; }

// Needs a live model; refresh() and toolbarWidgets() check for one before they get here.
ExploreToolbar::Content ExploreView::toolbarContent() const {
    ExploreToolbar::Content content;
    ExploreViewModel& model = *inputs_.model;
    if (inputs_.onRescan) {
        QPointer<ExploreViewModel> guard = inputs_.model;
        // The focus path is read when the rescan is triggered, so it covers the folder in focus
        // then, not the one from when the toolbar was filled.
        content.onRescan = [guard, rescan = inputs_.onRescan] {
            if (guard != nullptr) rescan(guard->focusPath());
        };
    }
    content.rescanScope = rescanScope();
    const int32_t focus = model.focusNodeID();
    // Node 0 is the root. A focus path that can't be resolved also counts as 0, and so as not
    // below the root.
    const bool belowRoot = model.resolve(model.focusPath()).value_or(0) != 0;
    content.fit = ExploreToolbar::Fit::compute(
        model.tree()->hasCloudSplit(), width_,
        ExploreToolbar::breadcrumbWantedWidth(displayText(model.tree()->name(focus)), belowRoot));
    if (const WindowValues values = windowValues(); values.askFilterExtension)
        content.onFilterExtension = values.askFilterExtension;
    return content;
}

void ExploreView::updateToolbar() {
    if (toolbar_ == nullptr) return;
    toolbar_->update(toolbarContent(), windowValues());
}

QString ExploreView::screenTitle() const { return title_; }

QList<QWidget*> ExploreView::toolbarWidgets() {
    if (inputs_.model == nullptr) return {};
    // Each call makes a new toolbar without a parent, for the caller to place. The former one is
    // deleted later, from the event loop, as it may still be in use; from here on updates go to
    // the new one.
    if (toolbar_ != nullptr) toolbar_->deleteLater();
    toolbar_ = new ExploreToolbar(*inputs_.model, inputs_.wording);
    updateToolbar();
    return {toolbar_};
}

void ExploreView::clearFilter() {
    if (inputs_.model != nullptr) inputs_.model->clearFilter();
}

// The filter goes first, even if the row's path is no longer in the tree, since it would cover the
// layout. For "/srv/data/a.zip" the focus moves to "/srv/data" and a.zip is selected there alone.
// The root has no parent to focus, so nothing more happens for it.
void ExploreView::openFilterRow(const InsightRow& row) {
    clearFilter();
    if (inputs_.model == nullptr) return;
    ExploreViewModel& model = *inputs_.model;
    const auto node = model.tree()->nodeAtPath(row.path());
    if (!node) return;
    const auto parent = model.tree()->parent(*node);
    if (!parent) return;
    model.focusNode(*parent);
    model.setSelectionPath(model.tree()->fullPath(*node));
    model.setAlsoSelectedPaths({});
}

void ExploreView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The toolbar's fit depends on the width alone, so a change in height needs no refresh.
    if (width_ == width()) return;
    width_ = width();
    refresher_->schedule();
}

} // namespace Sondrel
