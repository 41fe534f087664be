/*
 * Shows one scan as a scrolling page: notes, header, storage bar, headline and cards. refresh()
 * builds the whole page anew from the model and the actions, and runs on construction, on a change
 * of model and when new actions would look different. sizeLine_, headerRow_, cardGrid_ and cards_
 * point into the current page and hold only until the next refresh(). While the view is visible a
 * timer updates the scan's age in the model, whose signal then rewrites the size line alone.
 * Resizing only moves the cards between one row and two columns.
 */
#include "Sondrel/overview/OverviewView.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Sondrel/insights/CloudStrip.h"
#include "Sondrel/insights/DisplayText.h"
#include "Sondrel/insights/InsightCard.h"
#include "Sondrel/insights/SymbolTile.h"
#include "Sondrel/model/ByteCountFormat.h"
#include "Sondrel/overview/AgoText.h"
#include "Sondrel/scanning/UnreadableBanner.h"
#include "Sondrel/shell/Icons.h"
#include "Sondrel/shell/StorageBar.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"

namespace Sondrel {

namespace {

// `points` is a size on a scale where the body font counts as 12, so the text follows the user's
// font: with a 13 point body, fontOf(27) gives 13 * 27 / 12 = 29.25 points.
QFont fontOf(double points, QFont::Weight weight = QFont::Normal) {
    QFont font = Typography::body();
    font.setPointSizeF(font.pointSizeF() * points / 12.0);
    font.setWeight(weight);
    return font;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
                   const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    // Names from outside may hold angle brackets; as plain text they show as typed and are not
    // taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    if (name != nullptr) {
        label->setObjectName(name);
        label->setAccessibleName(text);
    }
    return label;
}

// A label that shows its one line elided at the end and the whole text as its tooltip: names from
// outside (volume labels, folder names) must never widen the screen.
QLabel* elidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent, const char* name) {
    auto* label = plainLabel(text, font, color, parent, name);
    label->setToolTip(text);
    // Ignored leaves the text's own width out of the layout's reckoning, so a long name takes only
    // the room there is. The minimum of 40 keeps it from shrinking to nothing.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(40);
    return label;
}

// A one-line warning note: a symbol and a sentence on a tinted rounded background.
QWidget* note(const QString& text, const char* name, QWidget* parent) {
    const Theme theme(parent->palette());
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setAccessibleName(text);
    QColor fill = theme.tagReview();
    fill.setAlphaF(0.12f);
    // The "#name" selector ties the style to this frame; a rule for QFrame alone would reach the
    // labels inside too, as QLabel is a QFrame. HexArgb keeps the 12% opacity, which the default
    // colour name would drop. `name` goes into the selector as it is, so it must be a plain
    // identifier.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                             .arg(QString::fromLatin1(name), fill.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    auto* symbol = new QLabel(frame);
    // Drawn for the screen's pixel ratio, so that the symbol stays sharp on scaled displays.
    symbol->setPixmap(Icons::pixmap("exclamationmark.triangle", 14, theme.tagReview(), frame->devicePixelRatioF()));
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* label = plainLabel(text, fontOf(12), theme.label(), frame);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return frame;
}

} // namespace

OverviewView::OverviewView(OverviewViewModel* model, Actions actions, PlatformWording wording, QWidget* parent)
    : QScrollArea(parent), model_(model), actions_(std::move(actions)), wording_(std::move(wording)) {
    setObjectName("screen-overview");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timer_ = new QTimer(this);
    // Only set up here; the timer starts when the view is shown.
    timer_->setInterval(refreshSeconds * 1000);
    connect(timer_, &QTimer::timeout, this, &OverviewView::refreshAgo);
    refresh();
}

namespace {

// What of the actions the screen draws: the texts and which buttons exist.
bool drawsTheSame(const OverviewView::Actions& a, const OverviewView::Actions& b) {
    // Two std::function values cannot be compared with each other, so only presence counts: set
    // against set is the same, even if the functions differ.
    const auto same = [](const auto& x, const auto& y) { return static_cast<bool>(x) == static_cast<bool>(y); };
    return a.offlineNote == b.offlineNote && a.picker == b.picker && same(a.onScanFolder, b.onScanFolder) &&
           same(a.onFixUnreadable, b.onFixUnreadable) && same(a.onCheckDuplicates, b.onCheckDuplicates) &&
           same(a.onSearch, b.onSearch) && same(a.onRescan, b.onRescan);
}

} // namespace

// The comparison has to come before the move, which replaces the old actions. Handlers that look
// into actions_ when they run, such as those for scanning a folder or opening a card, use the new
// ones even without a redraw.
void OverviewView::setActions(Actions actions) {
    const bool redraw = !drawsTheSame(actions_, actions);
    actions_ = std::move(actions);
    if (redraw) refresh();
}

// Setting the same model again does nothing. The old model is disconnected first, so that its age
// signal cannot rewrite the new page. Null is allowed and leaves an empty page. On a visible view
// the age is brought up to date at once and the timer begins a full interval again.
void OverviewView::setModel(OverviewViewModel* model) {
    if (model == model_) return;
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    refresh();
    if (isVisible()) {
        refreshAgo();
        timer_->start();
    }
}

std::optional<ScreenHeader> OverviewView::screenHeader() const {
    return ScreenHeader{.title = screenTitle(), .onSearch = actions_.onSearch, .onRescan = actions_.onRescan};
}

// Tells whether the age timer runs, which has nothing to do with refresh().
bool OverviewView::isRefreshing() const { return timer_->isActive(); }

// Takes the time from the scan to now, as the given clock tells it, in seconds with fractions, and
// stores its text in the model. The label is not touched here: the handler connected in refresh()
// does that on scannedAgoChanged. Without a model or a clock the age stays as it was.
void OverviewView::refreshAgo() {
    if (!model_ || !actions_.clock) return;
    const double seconds = std::chrono::duration<double>(actions_.clock() - model_->scannedAt).count();
    model_->setScannedAgo(agoText(seconds));
}

QString OverviewView::format(uint64_t bytes) const { return formatByteCount(bytes, model_ && model_->binary); }

// Counts a minimum width for each card and a gap between neighbours: three cards need three widths
// and two gaps, and an exact fit counts as fitting. None or one always fits, however narrow the
// view. The sums are made in 64 bits so that a large count cannot overflow.
bool OverviewView::cardsFitInOneRow(int count, int width) {
    if (count <= 1) return true;
    return static_cast<int64_t>(count) * cardMinimumWidth + static_cast<int64_t>(count - 1) * cardSpacing <= width;
}

// Builds the new page completely before setWidget() puts it in place, which also deletes the page
// before it. Widgets made here belong to `content` and must not be kept past the next call.
void OverviewView::refresh() {
    const Theme theme(palette());
    auto* content = new QWidget;
    content->setObjectName("overviewContent");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(26, 14, 26, 22);
    column->setSpacing(0);
    // These still point into the page about to be deleted. Clearing them first matters most
    // without a model, where nothing below sets them again and a later resize or signal would
    // follow a dead pointer.
    sizeLine_ = nullptr;
    headerRow_ = nullptr;
    cardGrid_ = nullptr;
    cards_.clear();
    if (!model_) {
        setWidget(content);
        return;
    }
    OverviewViewModel& model = *model_;

    if (actions_.offlineNote) {
        column->addWidget(note(*actions_.offlineNote, "offlineNote", content));
        column->addSpacing(8);
    }
    if (model.incompleteNote) {
        column->addWidget(note(*model.incompleteNote, "incompleteNote", content));
        column->addSpacing(12);
    }
    column->addWidget(makeHeaderRow(content));
    if (model.unreadable) {
        column->addSpacing(12);
        column->addWidget(new UnreadableBanner(*model.unreadable, actions_.onFixUnreadable, wording_, content));
    }
    column->addSpacing(14);
    auto* bar = new StorageBar(content);
    bar->setSegments(model.storageSegments);
    const bool binary = model.binary;
    // The flag is captured by value, so the bar's formatter does not depend on the model staying
    // alive.
    bar->setFormat([binary](uint64_t bytes) { return formatByteCount(bytes, binary); });
    column->addWidget(bar);
    if (model.overflowNote) {
        column->addSpacing(6);
        auto* overflow = plainLabel(*model.overflowNote, fontOf(12), theme.secondary(), content, "overflowNote");
        overflow->setWordWrap(true);
        column->addWidget(overflow);
    }
    // makeHeadline() knows only two cases, an amount and work in progress, so None has to be kept
    // out here.
    if (!std::holds_alternative<OverviewViewModel::None>(model.headline)) {
        column->addSpacing(22);
        column->addWidget(makeHeadline(content));
    }
    column->addSpacing(14);
    column->addWidget(makeCards(content));
    column->addStretch(1);

    connect(model_, &OverviewViewModel::scannedAgoChanged, this, [this] {
        // Changes the one label instead of rebuilding the page at each tick. The accessible name
        // was set from the first text and has to be renewed with it.
        if (sizeLine_ && model_) {
            sizeLine_->setText(model_->sizeLine());
            sizeLine_->setAccessibleName(sizeLine_->text());
        }
    });
    // Placed before the content is shown, the cards are shown with it rather than one by one, each of
    // which would ask the display server where the pointer is.
    arrangeCards();
    setWidget(content);
}

// Needs a model. Sets sizeLine_ and headerRow_, which refresh() has just cleared, for the age
// handler and the event filter.
QWidget* OverviewView::makeHeaderRow(QWidget* parent) {
    const Theme theme(palette());
    OverviewViewModel& model = *model_;
    auto* header = new QWidget(parent);
    header->setObjectName("overviewHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new SymbolTile(model.isFolderScan ? "folder" : "internaldrive", theme.field(), 44, header));

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(elidedLabel(displayText(model.driveName), fontOf(17, QFont::DemiBold), theme.label(), header,
                                 "overview.ready"));
    sizeLine_ = elidedLabel(model.sizeLine(), fontOf(12), theme.secondary(), header, "overview.sizeLine");
    names->addWidget(sizeLine_);
    // The names take all the spare width, which pushes the buttons to the right edge.
    row->addLayout(names, 1);
    row->addSpacing(8);

    if (actions_.onScanFolder) {
        auto* scanFolder = new QPushButton(tr("Scan Folder…"), header);
        scanFolder->setObjectName("scanFolder");
        scanFolder->setToolTip(tr("Scans one folder instead of the whole drive."));
        connect(scanFolder, &QPushButton::clicked, this, [this] {
            // Looked up at the click, not captured, so that an action replaced without a redraw
            // still takes effect.
            if (actions_.onScanFolder) actions_.onScanFolder();
        });
        row->addWidget(scanFolder);
    }
    if (!actions_.picker.empty()) {
        auto* picker = new QToolButton(header);
        picker->setObjectName("drivePicker");
        picker->setText(tr("Switch Scan"));
        picker->setPopupMode(QToolButton::InstantPopup);
        picker->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto* menu = new QMenu(picker);
        for (const SavedScanChoice& choice : actions_.picker) {
            // Menu texts treat "&" as a shortcut mark; a title is a name from outside.
            QString title = displayText(choice.title.toStdString());
            // A title "A&B" is handed over as "A&&B" and the menu shows "A&B".
            QAction* action = menu->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
            // The root is copied into the handler because `choice` refers into actions_.picker,
            // which setActions() replaces.
            connect(action, &QAction::triggered, this, [this, root = choice.root] {
                if (actions_.onPick) actions_.onPick(root);
            });
        }
        picker->setMenu(menu);
        row->addWidget(picker);
    }
    headerRow_ = header;
    // Lets eventFilter() see when this row is first painted.
    header->installEventFilter(this);
    return header;
}

// Shows either the amount or a busy row with a waiting text; the note that nothing is deleted
// follows in both cases. Call it only with a model whose headline is not None.
QWidget* OverviewView::makeHeadline(QWidget* parent) {
    const Theme theme(palette());
    OverviewViewModel& model = *model_;
    auto* box = new QWidget(parent);
    box->setObjectName("overviewHeadline");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    const QString deletedNothing =
        tr("Nothing is ever deleted by the app. Review a group, then remove what you want in %1.").arg(wording_.fileManager);

    if (std::holds_alternative<OverviewViewModel::Amount>(model.headline)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // Only the formatter's text goes into the markup, escaped like the sentence around it.
        const QStringList around = tr("About %1 you could free").split(QStringLiteral("%1"));
        const QString amount = QStringLiteral("<span style=\"color:%1\">%2</span>")
                                   .arg(palette().color(QPalette::Highlight).name(), model.headlineAmount.toHtmlEscaped());
        auto* headline = new QLabel(box);
        headline->setObjectName("headline");
        headline->setTextFormat(Qt::RichText);
        // The translated sentence is cut at its %1, here into "About " and " you could free", and
        // the coloured amount goes between the two. value() gives an empty string for a missing
        // part, so a translation without %1 cannot read past the end of the list.
        headline->setText(around.value(0).toHtmlEscaped() + amount + around.value(1).toHtmlEscaped());
        // Set as a plain sentence, so that a screen reader does not get the markup.
        headline->setAccessibleName(tr("About %1 you could free").arg(model.headlineAmount));
        headline->setFont(fontOf(27, QFont::Bold));
        setTextColor(headline, theme.label());
        row->addWidget(headline);
        auto* help = new QToolButton(box);
        help->setObjectName("headlineHelp");
        help->setText(QStringLiteral("?"));
        help->setToolButtonStyle(Qt::ToolButtonTextOnly);
        help->setAutoRaise(true);
        const QString helpText = tr("An estimate, in size on disk, with each byte counted once. Shared storage (clones) "
                                    "and local snapshots can mean less is freed, or freed only later.");
        help->setToolTip(helpText);
        help->setAccessibleDescription(helpText);
        row->addWidget(help, 0, Qt::AlignVCenter);
        row->addStretch(1);
        column->addLayout(row);
        if (model.leftOutNote) {
            auto* leftOut = plainLabel(*model.leftOutNote, fontOf(12), theme.secondary(), box, "headline.leftOut");
            leftOut->setWordWrap(true);
            column->addWidget(leftOut);
        }
    } else {
        auto* pending = new QWidget(box);
        pending->setObjectName("headline.pending");
        auto* row = new QHBoxLayout(pending);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto* busy = new QProgressBar(pending);
        // Equal limits of 0 make Qt show a moving busy bar with no percentage.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(60, 10);
        row->addWidget(busy);
        row->addWidget(plainLabel(tr("Working out what you could free…"), fontOf(27, QFont::Bold), theme.secondary(),
                                  pending));
        row->addStretch(1);
        column->addWidget(pending);
    }
    auto* nothingDeleted = plainLabel(deletedNothing, fontOf(12), theme.secondary(), box, "headline.nothingDeleted");
    nothingDeleted->setWordWrap(true);
    column->addWidget(nothingDeleted);
    return box;
}

// Creates the cards and an empty grid but places nothing: refresh() calls arrangeCards() for that
// once the page is complete. The cards are children of `grid`, so they go with the page, and
// cards_ does not own them.
QWidget* OverviewView::makeCards(QWidget* parent) {
    OverviewViewModel& model = *model_;
    auto* section = new QWidget(parent);
    section->setObjectName("overviewCards");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* grid = new QWidget(section);
    cardGrid_ = new QGridLayout(grid);
    cardGrid_->setContentsMargins(0, 0, 0, 0);
    // The same gap that cardsFitInOneRow() reckons with; the two must agree.
    cardGrid_->setSpacing(cardSpacing);
    const auto formatter = [binary = model.binary](uint64_t bytes) { return formatByteCount(bytes, binary); };
    for (const InsightCardModel& card : model.cards) {
        const Destination target = Destination::insight(card.id);
        std::function<void()> onAction;
        // Only the duplicates card can get an action of its own, and only if one was given; the
        // others receive an empty function.
        if (card.id == InsightKind::duplicates && actions_.onCheckDuplicates) onAction = actions_.onCheckDuplicates;
        cards_.push_back(new InsightCard(
            card, formatter,
            [this, target] {
                if (actions_.open) actions_.open(target);
            },
            std::move(onAction), grid));
    }
    column->addWidget(grid);
    // The strip is left out when there are neither photos nor a cloud location to show.
    if (model.photos || !model.cloud.empty()) {
        column->addWidget(new CloudStrip(model.cloud, model.photos, formatter,
                                         [this](const Destination& destination) {
                                             if (actions_.open) actions_.open(destination);
                                         },
                                         section));
    }
    return section;
}

// Places the cards in one row if they fit and otherwise in two columns. Called from refresh() and
// at each resize, which may also come while there is no model and so no grid.
void OverviewView::arrangeCards() {
    if (!cardGrid_) return;
    // 52 is the page's left and right margins, 26 each, as set in refresh(): a viewport of 800
    // leaves 748 for the cards. Change the two together.
    const int available = viewport()->width() - 52;
    const bool oneRow = cardsFitInOneRow(static_cast<int>(cards_.size()), available);
    // Nothing to do if the cards already stand this way. The count tells a placed grid from one
    // just built, which is still empty although cardsInOneRow_ may match from the page before.
    if (oneRow == cardsInOneRow_ && cardGrid_->count() == static_cast<int>(cards_.size()) && !cards_.empty()) return;
    cardsInOneRow_ = oneRow;
    for (QWidget* card : cards_) cardGrid_->removeWidget(card);
    // A grid keeps its columns after the cards leave. Going from four in a row to two columns, the
    // third and fourth would otherwise keep their stretch and take up empty width.
    for (int column = 0; column < cardGrid_->columnCount(); ++column) cardGrid_->setColumnStretch(column, 0);
    const int count = static_cast<int>(cards_.size());
    for (int index = 0; index < count; ++index) {
        if (oneRow) {
            cardGrid_->addWidget(cards_[index], 0, index, Qt::AlignTop);
        } else {
            // A last card with no neighbour spans both columns: of five cards, index 4 stands in
            // row 2, column 0, and is two columns wide. With four, index 3 is odd and fills the
            // second column.
            const bool alone = index == count - 1 && index % 2 == 0;
            cardGrid_->addWidget(cards_[index], index / 2, index % 2, 1, alone ? 2 : 1, Qt::AlignTop);
        }
    }
    const int columns = oneRow ? count : 2;
    // Equal stretch makes the columns in use share the width evenly.
    for (int column = 0; column < columns; ++column) cardGrid_->setColumnStretch(column, 1);
}

void OverviewView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // Updated at once, as the age may be old after a time hidden and the first tick comes only
    // after a full interval.
    refreshAgo();
    timer_->start();
}

void OverviewView::hideEvent(QHideEvent* event) {
    // A hidden view does no work; showEvent() starts the timer again.
    timer_->stop();
    QScrollArea::hideEvent(event);
}

void OverviewView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // After the base class has dealt with the new size, since the arrangement depends on the
    // viewport's width.
    arrangeCards();
}

// Reports the first time the header is painted, once in the life of the view: drawn_ stays set
// through later refreshes and models, and is set even if there is no onDrawn. A view without a
// model has no header, so the report waits for the first model. The event itself is passed on as
// usual.
bool OverviewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == headerRow_ && event->type() == QEvent::Paint && !drawn_) {
        drawn_ = true;
        // Put off to the event loop so that the callback does not run in the middle of painting.
        // With `this` as context the call is dropped if the view is destroyed first, and the
        // action is checked again because setActions() may have replaced it meanwhile.
        if (actions_.onDrawn) QTimer::singleShot(0, this, [this] {
                if (actions_.onDrawn) actions_.onDrawn();
            });
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace Sondrel
