/*
 * Draws the tray as one of two stacked pages: a message while it is empty, or a summary block
 * above a table. refresh reads the model and updates the content page part by part, comparing with
 * what was last shown so that the table's selection and the warning rows are not redone
 * needlessly. Actions run the other way, from the table, keys and buttons into the tray or the
 * model, and setSelection passes the selected ids on. The content page is built when items arrive
 * and dropped when the tray empties, so content_ and table_ can be null.
 */
#include "Sondrel/tray/view/ReviewTrayView.h"

#include <algorithm>
#include <unordered_set>

#include <QApplication>
#include <QFrame>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Sondrel/commands/view/MoveToBinKey.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/shell/kit/TintedSymbol.h"
#include "Sondrel/shell/style/PlainLabel.h"
#include "Sondrel/shell/kit/Spinner.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/tray/view/CleanupPanel.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/TrayTableModel.h"
#include "Sondrel/tray/view/TrayTableView.h"

namespace Sondrel {

namespace {

constexpr int emptyTextWidth = 380;
constexpr int emptySymbolSize = 30;
constexpr int warningSymbolSize = 12;
// The summary block never takes more than this share of the screen's height: with hundreds of
// warnings it scrolls and the table keeps its place.
constexpr double summaryShare = 0.5;
// Below this the summary does not shrink, so that the action bar stays in view in a low window.
constexpr int summaryFloor = 80;

// One item has a sentence of its own; other counts, zero included, are written with the locale's
// digit grouping.
QString countText(size_t count) {
    if (count == 1) return QCoreApplication::translate("ReviewTrayView", "1 item");
    return QCoreApplication::translate("ReviewTrayView", "%1 items").arg(QLocale().toString(static_cast<qulonglong>(count)));
}

// The ids of `selection` that the tray still holds.
std::set<std::string> stillHeld(const std::set<std::string>& selection, const std::vector<TrayItem>& items) {
    if (selection.empty()) return {};
    // The set holds views into the items' own paths, so `items` must not change while it is in
    // use. Hashing them once avoids a walk through the whole tray for each selected id.
    std::unordered_set<std::string_view> held;
    held.reserve(items.size());
    for (const TrayItem& item : items) held.insert(item.path);
    std::set<std::string> kept;
    for (const std::string& id : selection)
        if (held.contains(id)) kept.insert(id);
    return kept;
}

// Keeps the tray's order, so showItems also sees a mere reordering as a change.
std::vector<std::string> idsOf(const std::vector<TrayItem>& items) {
    std::vector<std::string> ids;
    ids.reserve(items.size());
    for (const TrayItem& item : items) ids.push_back(item.path);
    return ids;
}

// The parent owns the row until showWarnings removes it. The sentence takes all the width the
// symbol leaves and wraps, so a long one grows downwards while the symbol stays beside its first
// line.
QWidget* warningRow(const TrayWarning& warning, const PlatformWording& wording, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("trayWarning"));
    const QString text = warning.text(wording);
    row->setAccessibleName(text);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* symbol = new QLabel(row);
    showTintedSymbol(symbol, "exclamationmark.triangle.fill", warningSymbolSize, themeColour(&Theme::tagReview));
    symbol->setAlignment(Qt::AlignTop);
    symbol->setContentsMargins(0, 2, 0, 0);
    line->addWidget(symbol, 0, Qt::AlignTop);
    auto* sentence = makePlainLabel(text, Typography::body(), themeColour(&Theme::label), row);
    sentence->setWordWrap(true);
    line->addWidget(sentence, 1);
    return row;
}

} // namespace

// The widgets belong to their Qt parents, so dropping this struct deletes none of them; showEmpty
// deletes the page, and the rest goes with it. After makeContent only `panel` may be null.
struct ReviewTrayView::Content {
    QWidget* page = nullptr;
    QScrollArea* summaryScroll = nullptr;
    QWidget* summary = nullptr;
    QLabel* estimate = nullptr;
    QLabel* count = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* removeAll = nullptr;
    QPushButton* check = nullptr;
    QPushButton* move = nullptr;
    QPushButton* showAll = nullptr;
    QWidget* checkRow = nullptr;
    // Keeps the panel's place between the checking row and the warnings, so a replacement lands in
    // the same spot.
    QVBoxLayout* resultPlace = nullptr;
    CleanupPanel* panel = nullptr;
    QWidget* warnings = nullptr;
    QVBoxLayout* warningList = nullptr;
};

ReviewTrayView::ReviewTrayView(AppModel& model, const PlatformWording& wording, QWidget* parent)
    : QWidget(parent), model_(&model), wording_(wording) {
    setObjectName(QStringLiteral("screen-reviewTray"));
    setAccessibleName(title());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    empty_ = new QWidget(pages_);
    empty_->setObjectName(QStringLiteral("trayEmpty"));
    auto* column = new QVBoxLayout(empty_);
    column->setSpacing(8);
    column->addStretch(1);
    auto* symbol = new QLabel(empty_);
    showTintedSymbol(symbol, "tray", emptySymbolSize, themeColour(&Theme::secondary));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    const QString heading = tr("Nothing here yet");
    column->addWidget(makePlainLabel(heading, Typography::heading(), themeColour(&Theme::label), empty_), 0, Qt::AlignHCenter);
    const QString explanation = tr("Right-click anything in Explore or a list and choose Add to Review Tray. The tray adds up "
                                   "what removing it all would free, and shows it in %1 or moves it to the Bin.")
                                    .arg(wording_.fileManager);
    auto* explaining = makePlainLabel(explanation, Typography::body(), themeColour(&Theme::secondary), empty_);
    explaining->setWordWrap(true);
    explaining->setAlignment(Qt::AlignHCenter);
    // Wrapped at its full width, so that the height the layout asks for is the height it gets.
    explaining->setFixedWidth(emptyTextWidth);
    explaining->setFixedHeight(explaining->heightForWidth(emptyTextWidth));
    column->addWidget(explaining, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // One element for assistive technology, as it reads as one message.
    empty_->setAccessibleName(heading + QStringLiteral(", ") + explanation);
    pages_->addWidget(empty_);

    // Return runs the default action, Show All, wherever the focus is on this screen.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // A shortcut does not pass through the button, so the button's enabled state is asked
            // for here. On the empty page content_ is null and the keys do nothing.
            if (content_ && content_->showAll->isEnabled()) showAll();
        });
    }

    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    // Comes last because refresh switches between the pages, and both pages_ and empty_ must exist
    // by then.
    refresher_->refreshNow();
}

ReviewTrayView::~ReviewTrayView() {
    // The model holds a selection that this screen gave it and would keep it after the screen is
    // gone. An empty one needs no second call.
    if (model_ && !selection_.empty()) model_->setTraySelection({});
}

QString ReviewTrayView::title() { return tr("Review Tray"); }

QString ReviewTrayView::help(const PlatformWording& wording) {
    return tr("Gather items here to see what removing them would free, each byte counted once. Show All in %1 selects "
              "them so you can decide there. Move to Bin, once you allow it in Settings \u203a General, moves them to the "
              "Bin after you confirm; Velorin never deletes anything. The tray is kept only while the app is open.")
        .arg(wording.fileManagerTitle);
}

std::optional<ScreenHeader> ReviewTrayView::screenHeader() const {
    return ScreenHeader{.title = title(), .help = help(wording_), .showsRescan = false};
}

void ReviewTrayView::refreshNow() { refresher_->refreshNow(); }

// The order of the steps matters. showItems settles which ids stay selected, which updateButtons
// then reads, and fitSummary measures the block only once the result and the warnings have their
// new contents. An empty tray skips all of this and drops the content page.
void ReviewTrayView::refresh() {
    if (!model_) return;
    if (model_->reviewTray().items().empty()) return showEmpty();
    if (!content_) makeContent();
    showItems();
    showCheck();
    showWarnings();
    updateButtons();
    fitSummary();
}

void ReviewTrayView::showEmpty() {
    if (content_) {
        pages_->removeWidget(content_->page);
        content_->page->hide();
        // Deleted later, not at once: if a click on one of the page's own buttons led here, that
        // button must live until its handler has returned. The table is a child of the page, so
        // its pointer is cleared along with the struct.
        content_->page->deleteLater();
        content_.reset();
        table_ = nullptr;
    }
    // What was shown is forgotten with the page. Otherwise, if the same warnings came back,
    // showWarnings would take them as already shown and leave the new page's list empty.
    shownIds_.clear();
    shownResult_.reset();
    shownWarnings_.reset();
    // Runs after table_ is cleared, so no focus goes to a table about to be deleted, while the
    // model still hears that nothing is selected.
    setSelection({});
    pages_->setCurrentWidget(empty_);
}

// Builds the content page with its estimate, count, result and warnings still blank; the steps
// that follow in refresh fill them in.
void ReviewTrayView::makeContent() {
    content_ = std::make_unique<Content>();
    Content& c = *content_;
    c.page = new QWidget(pages_);
    auto* column = new QVBoxLayout(c.page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    c.summaryScroll = new QScrollArea(c.page);
    c.summaryScroll->setFrameShape(QFrame::NoFrame);
    // The block takes the width of the scroll area, so its sentences wrap instead of running out
    // sideways. Its height is left to fitSummary.
    c.summaryScroll->setWidgetResizable(true);
    c.summaryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.summary = new QWidget(c.summaryScroll);
    c.summary->setObjectName(QStringLiteral("traySummary"));
    auto* summary = new QVBoxLayout(c.summary);
    summary->setContentsMargins(16, 12, 16, 12);
    summary->setSpacing(8);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    c.estimate = makePlainLabel({}, Typography::systemFigures(22, QFont::DemiBold), themeColour(&Theme::label), c.summary);
    c.estimate->setObjectName(QStringLiteral("trayEstimate"));
    bar->addWidget(c.estimate, 0, Qt::AlignBottom);
    c.count = makeSecondaryLabel({}, c.summary);
    c.count->setObjectName(QStringLiteral("trayCount"));
    // The count sits on the estimate's baseline.
    c.count->setContentsMargins(0, 0, 0, QFontMetrics(c.estimate->font()).descent() - c.count->fontMetrics().descent());
    bar->addWidget(c.count, 0, Qt::AlignBottom);
    bar->addStretch(1);
    // Appends to the bar, so the order of the calls below is the order from left to right. With a
    // null name neither the object name nor the accessible name is set.
    const auto button = [&](const QString& text, const QString& tip, const char* name, void (ReviewTrayView::*action)()) {
        auto* made = new QPushButton(text, c.summary);
        made->setToolTip(tip);
        if (name != nullptr) {
            made->setObjectName(QLatin1String(name));
            made->setAccessibleName(text);
        }
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, this, action);
        bar->addWidget(made, 0, Qt::AlignVCenter);
        return made;
    };
    c.remove = button(tr("Remove"), tr("Takes the selected items out of the tray. Nothing is deleted."), nullptr,
                      &ReviewTrayView::removeSelected);
    c.removeAll = button(tr("Remove All"), tr("Empties the tray. Nothing is deleted."), nullptr, &ReviewTrayView::removeAll);
    c.check = button(tr("Did It Work?"),
                     tr("After cleaning up in %1: rescans the folders these items were in and shows what was freed.")
                         .arg(wording_.fileManagerTitle),
                     "trayCheck", &ReviewTrayView::checkCleanup);
    c.move = button(tr("Move to Bin\u2026"),
                    tr("Moves the selected items, or all of them when none are selected, to the Bin after you confirm. "
                       "Nothing is deleted until you empty the Bin."),
                    "trayMoveToBin", &ReviewTrayView::moveToBin);
    c.showAll = button(tr("Show All in %1").arg(wording_.fileManagerTitle), {}, "trayShowAll", &ReviewTrayView::showAll);
    c.showAll->setDefault(true);
    summary->addLayout(bar);

    summary->addWidget(makeSecondaryLabel(
        tr("Estimated space freed on %1 if you remove everything here.").arg(wording_.thisComputer), c.summary));

    c.checkRow = new QWidget(c.summary);
    c.checkRow->setObjectName(QStringLiteral("trayChecking"));
    auto* checking = new QHBoxLayout(c.checkRow);
    checking->setContentsMargins(0, 0, 0, 0);
    checking->setSpacing(6);
    checking->addWidget(new Spinner(14, c.checkRow));
    checking->addWidget(makeSecondaryLabel(tr("Rescanning the folders these items were in\u2026"), c.checkRow));
    checking->addStretch(1);
    c.checkRow->hide();
    summary->addWidget(c.checkRow);

    c.resultPlace = new QVBoxLayout;
    c.resultPlace->setContentsMargins(0, 0, 0, 0);
    summary->addLayout(c.resultPlace);

    c.warnings = new QWidget(c.summary);
    c.warningList = new QVBoxLayout(c.warnings);
    c.warningList->setContentsMargins(0, 0, 0, 0);
    c.warningList->setSpacing(8);
    summary->addWidget(c.warnings);
    summary->addStretch(1);
    // QScrollArea expects the widget's layout to be in place before this call, which also makes
    // the scroll area its owner.
    c.summaryScroll->setWidget(c.summary);
    column->addWidget(c.summaryScroll);

    auto* divider = new QFrame(c.page);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    // A plain QFrame line is drawn in the WindowText colour, so that is the role to recolour.
    followPaletteColour(divider, themeColour(&Theme::separator), {QPalette::WindowText});
    column->addWidget(divider);

    // The table's callback captures this guarded copy instead of the view, and answers null once
    // the model is gone.
    const QPointer<AppModel> model = model_;
    table_ = new TrayTableView(model_->reviewTray(), [model]() -> Pasteboard* { return model ? model->pasteboard.get() : nullptr; },
                               c.page);
    connect(table_, &TrayTableView::selectedIdsChanged, this, &ReviewTrayView::tableSelectionChanged);
    // The screen's own Move to Bin, so the table follows what the move left, as after the button.
    addMoveToBinKey(table_, [this] {
        // The key does not go through the button, so the model is asked first whether a move is
        // possible.
        if (model_ && model_->canMoveToBin()) moveToBin();
    });
    column->addWidget(table_, 1);

    pages_->addWidget(c.page);
    pages_->setCurrentWidget(c.page);
    // A page built while the screen is hidden takes no focus here; showEvent gives it later.
    if (isVisible()) table_->setFocus();
}

void ReviewTrayView::showItems() {
    ReviewTray& tray = model_->reviewTray();
    const std::vector<TrayItem>& items = tray.items();
    const bool binary = model_->settings().useBinaryUnits;
    // Goes first, so that the ids selected below are looked up among the new rows and not the old
    // ones.
    table_->tableModel().setItems(items, binary, model_->homePath);
    std::vector<std::string> ids = idsOf(items);
    if (ids != shownIds_) {
        // Items came or went: the selection keeps what the tray still holds.
        shownIds_ = std::move(ids);
        const std::set<std::string> kept = stillHeld(selection_, items);
        table_->selectIds(kept);
        setSelection(kept);
    } else if (table_->selectedIds() != selection_) {
        // The ids are the same, yet the table's selection has drifted from the screen's, as a
        // model reset can cause. The screen's own selection wins.
        table_->selectIds(selection_);
    }
    shownBinary_ = binary;
    content_->estimate->setText(formatByteCount(tray.estimate(), binary));
    content_->count->setText(countText(items.size()));
}

void ReviewTrayView::showCheck() {
    const bool checking = model_->isCheckingCleanup();
    const std::optional<CleanupResult>& result = model_->cleanupResult();
    content_->checkRow->setVisible(checking);
    // shownResult_ is an optional within an optional: the outer one is empty when nothing has been
    // shown yet, the inner one when the absence of a result has been. Without a result the panel
    // stays null and this block runs each time, but it then makes and deletes nothing.
    if (!shownResult_ || *shownResult_ != result || content_->panel == nullptr || shownBinary_ != model_->settings().useBinaryUnits) {
        if (content_->panel != nullptr) {
            // Hidden at once because deleteLater leaves it alive until the event loop runs; a
            // hidden widget takes no room in the layout, so fitSummary does not count it.
            content_->panel->hide();
            content_->panel->deleteLater();
            content_->panel = nullptr;
        }
        if (result) {
            content_->panel = new CleanupPanel(*result, model_->settings().useBinaryUnits, wording_, content_->summary);
            content_->resultPlace->addWidget(content_->panel);
        }
        shownResult_ = result;
    }
    // While the check runs, its row stands in for an older result.
    if (content_->panel != nullptr) content_->panel->setVisible(!checking);
}

void ReviewTrayView::showWarnings() {
    const std::vector<TrayWarning>& warnings = model_->reviewTray().warnings();
    // An empty optional means that no list has been shown on this page, which differs from having
    // shown an empty one.
    if (shownWarnings_ && *shownWarnings_ == warnings) return;
    // takeAt hands over the layout item, which must be deleted here. The row inside it belongs to
    // its parent widget and is deleted separately.
    while (QLayoutItem* item = content_->warningList->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    for (const TrayWarning& warning : warnings)
        content_->warningList->addWidget(warningRow(warning, wording_, content_->warnings));
    // Hiding the empty container also removes the gap the layout would keep around it.
    content_->warnings->setVisible(!warnings.empty());
    shownWarnings_ = warnings;
}

void ReviewTrayView::updateButtons() {
    // setSelection calls this too, and can do so when the content page has just been dropped.
    if (!content_ || !model_) return;
    const ReviewTray& tray = model_->reviewTray();
    const std::vector<TrayItem>& items = tray.items();
    const ScanCoordinator* scanner = model_->scanner();
    // No scanner counts as not scanning.
    const bool scanning = scanner != nullptr && scanner->isScanning();
    // Remove needs a selection, while Remove All is not touched here: the page exists only while
    // the tray holds something.
    content_->remove->setEnabled(!selection_.empty());
    content_->check->setEnabled(model_->canCheckCleanup());
    // The model refuses a move while its scan's drive is away or "Did It Work?" runs; the button says so.
    content_->move->setEnabled(tray.hasTargets(selection_) && !scanning && !model_->isActiveRootUnavailable() &&
                               !model_->isCheckingCleanup());
    // Looks at the whole tray, not at the selection: one item that is not gone is enough.
    content_->showAll->setEnabled(
        std::ranges::any_of(items, [](const TrayItem& item) { return item.status != TrayItem::Status::missing; }));
}

void ReviewTrayView::fitSummary() {
    if (!content_) return;
    QWidget* summary = content_->summary;
    // Wrapped text needs more height the narrower it is, so the width must be known first. The
    // screen's own width is used because a page just built may not have been laid out yet.
    const int width = std::max(this->width(), summary->minimumSizeHint().width());
    const int wanted = summary->hasHeightForWidth() ? summary->heightForWidth(width) : summary->sizeHint().height();
    // In a screen 600 high the cap is 300. At 120, half would be 60, so the floor lifts the cap to
    // 80. A block that wants only 50 gets 50 in both cases.
    const int cap = std::max(summaryFloor, static_cast<int>(height() * summaryShare));
    content_->summaryScroll->setFixedHeight(std::min(wanted, cap));
}

// The one place where selection_ changes. It does not touch the table's rows, so callers that
// start a change select there themselves. The equality test also ends the round trip when the
// table reports back a selection it was just given. Without it the same ids would go to the model
// again and the focus would be taken once more.
void ReviewTrayView::setSelection(std::set<std::string> next) {
    if (next == selection_) return;
    selection_ = std::move(next);
    if (!selection_.empty() && table_ != nullptr) table_->setFocus();
    if (model_) model_->setTraySelection(selection_);
    updateButtons();
}

void ReviewTrayView::tableSelectionChanged() { setSelection(table_->selectedIds()); }

void ReviewTrayView::removeSelected() {
    if (!model_ || selection_.empty()) return;
    model_->reviewTray().remove(selection_);
    // The table is checked after the removal, not before: if taking out the last item brings on
    // showEmpty, it is gone by now.
    if (table_ != nullptr) table_->selectIds({});
    setSelection({});
}

void ReviewTrayView::removeAll() {
    if (!model_) return;
    model_->reviewTray().removeAll();
    if (table_ != nullptr) table_->selectIds({});
    setSelection({});
}

void ReviewTrayView::checkCleanup() {
    if (!model_) return;
    // The check runs on after this returns; the model's checking state redraws the screen meanwhile.
    QMetaObject::invokeMethod(model_.data(), [model = model_] {
        if (model) model->checkCleanup();
    }, Qt::QueuedConnection);
}

void ReviewTrayView::moveToBin() {
    if (!model_) return;
    // Both guards are locals, because after the move even reading model_ would touch a view that
    // may have been deleted.
    const QPointer<ReviewTrayView> self(this);
    const QPointer<AppModel> model = model_;
    // The ids are copied into a list, so a selection that changes while the questions are open
    // does not alter what was asked for. With nothing selected the list is empty.
    model->moveTrayToBin(model->reviewTray(), {selection_.begin(), selection_.end()});
    // The questions ran their own event loops: the screen or the model may have gone meanwhile.
    if (!self || !model) return;
    // Items the move left in the tray, for instance after a refusal, stay selected; the others
    // drop out of the selection.
    const std::set<std::string> kept = stillHeld(selection_, model->reviewTray().items());
    if (table_ != nullptr) table_->selectIds(kept);
    setSelection(kept);
}

void ReviewTrayView::showAll() {
    if (model_) model_->showTrayInFinder();
}

void ReviewTrayView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (table_ != nullptr) table_->setFocus();
    // Back from a minimised window: the menu's Move to Bin acts on what is selected again.
    if (model_ && !selection_.empty()) model_->setTraySelection(selection_);
    // The height known before the screen is shown may not be its final one, so the cap is worked
    // out again.
    fitSummary();
}

// Only the model's copy of the selection is cleared. selection_ stays as it is, so showEvent can
// hand it back when the screen returns.
void ReviewTrayView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The screen left. A spontaneous hide is the window being minimised, and the screen stays.
    if (model_ && !event->spontaneous()) model_->setTraySelection({});
}

void ReviewTrayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width decides how the sentences wrap and the height sets the cap, so a change of either
    // needs a new fit.
    fitSummary();
}

} // namespace Sondrel
