/*
 * Draws the Overview as a column of parts and afterwards replaces only the parts whose inputs
 * changed. refresh takes a snapshot of the model and the actions: the first goes to build, a later
 * one is compared with the last and leads to redraw, and both get their widgets from makePart. The
 * scan's age goes another way: a timer that runs while the screen is visible sets it on the model,
 * whose signal rewrites the size line alone. Cards are made in one step and placed in another,
 * arrangeCards, which also runs on every resize.
 */
#include "Sondrel/overview/view/OverviewView.h"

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

#include "Sondrel/insights/view/CloudStrip.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/view/InsightCard.h"
#include "Sondrel/shell/kit/HelpButton.h"
#include "Sondrel/shell/kit/SymbolTile.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/AgoText.h"
#include "Sondrel/scanning/view/IncompleteScanNote.h"
#include "Sondrel/scanning/view/UnreadableBanner.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/kit/StorageBar.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"
#include "Tarnwick/cloud/CloudSummary.h"

namespace Sondrel {

namespace {

QFont fontOf(double points, QFont::Weight weight = QFont::Normal) { return Typography::system(points, weight); }

void setTextColor(QWidget* widget, PickColour colour) {
    followPaletteColour(widget, std::move(colour), {QPalette::WindowText, QPalette::Text});
}

// Plain text is set because a label otherwise guesses the format and could render a name as
// markup. A label with an object name also gets its text as the accessible name, but only once:
// whoever changes the text later must set that name again, as showSizeLine does.
QLabel* plainLabel(const QString& text, const QFont& font, PickColour color, QWidget* parent,
                   const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, std::move(color));
    if (name != nullptr) {
        label->setObjectName(name);
        label->setAccessibleName(text);
    }
    return label;
}

// A label that shows its one line elided at the end and the whole text as its tooltip: names from
// outside (volume labels, folder names) must never widen the screen.
QLabel* elidedLabel(const QString& text, const QFont& font, PickColour color, QWidget* parent, const char* name) {
    auto* label = plainLabel(text, font, std::move(color), parent, name);
    label->setToolTip(plainTipText(text));
    // Ignored takes the text's own width out of the layout, so a long name gets only the room that
    // is left, and no less than 40 pixels.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(40);
    return label;
}

} // namespace

// What each part was drawn from. A new model comes whenever the insight passes end after a scan;
// drawing only the parts that changed keeps the rest, keyboard focus included, where it was.
struct OverviewView::Inputs {
    std::optional<QString> offlineNote;
    std::optional<QString> incompleteNote;
    std::string driveName;
    bool isFolderScan = false;
    // Records only whether the callback is set, since two functions cannot be compared. The button
    // calls through actions_ at the click, so exchanging one function for another needs no redraw.
    bool scanFolder = false;
    std::vector<SavedScanChoice> picker;
    std::optional<UnreadableBannerModel> unreadable;
    bool fixUnreadable = false;
    std::vector<StorageSegment> segments;
    bool binary = false;
    std::optional<QString> overflowNote;
    OverviewViewModel::Headline headline;
    QString headlineAmount;
    std::optional<QString> leftOutNote;
    std::vector<InsightCardModel> cards;
    std::vector<Tarnwick::CloudSummary> cloud;
    std::optional<PhotosEstimate> photos;
    bool checkDuplicates = false;

    // Copies the values, so the snapshot keeps what was drawn when the model or the actions change
    // later. A newly drawn value needs a field here and a comparison in drawsAlike; without them a
    // change of it would leave the old widget standing.
    static Inputs of(const OverviewViewModel& model, const Actions& actions) {
        return {.offlineNote = actions.offlineNote,
                .incompleteNote = model.incompleteNote,
                .driveName = model.driveName,
                .isFolderScan = model.isFolderScan,
                .scanFolder = static_cast<bool>(actions.onScanFolder),
                .picker = actions.picker,
                .unreadable = model.unreadable,
                .fixUnreadable = static_cast<bool>(actions.onFixUnreadable),
                .segments = model.storageSegments,
                .binary = model.binary,
                .overflowNote = model.overflowNote,
                .headline = model.headline,
                .headlineAmount = model.headlineAmount,
                .leftOutNote = model.leftOutNote,
                .cards = model.cards,
                .cloud = model.cloud,
                .photos = model.photos,
                .checkDuplicates = static_cast<bool>(actions.onCheckDuplicates)};
    }

    // True when the part would look the same from either snapshot. The bar and the cards compare
    // `binary` because they format byte counts themselves, whereas the headline compares an amount
    // that is already text. A part without a case counts as changed and is redrawn.
    bool drawsAlike(Part part, const Inputs& other) const {
        switch (part) {
        case Part::notes: return offlineNote == other.offlineNote && incompleteNote == other.incompleteNote;
        case Part::header:
            return driveName == other.driveName && isFolderScan == other.isFolderScan &&
                   scanFolder == other.scanFolder && picker == other.picker;
        case Part::banner: return unreadable == other.unreadable && fixUnreadable == other.fixUnreadable;
        case Part::bar: return segments == other.segments && binary == other.binary && overflowNote == other.overflowNote;
        case Part::headline:
            return headline == other.headline && headlineAmount == other.headlineAmount &&
                   leftOutNote == other.leftOutNote;
        case Part::cards:
            return cards == other.cards && cloud == other.cloud && photos == other.photos && binary == other.binary &&
                   checkDuplicates == other.checkDuplicates;
        }
        return false;
    }
};

OverviewView::OverviewView(OverviewViewModel* model, Actions actions, PlatformWording wording, QWidget* parent)
    : QScrollArea(parent), model_(model), actions_(std::move(actions)), wording_(std::move(wording)) {
    setObjectName("screen-overview");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Without sideways scrolling the content has to fit the viewport's width, which is why the
    // cards break into two columns when it is narrow.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timer_ = new QTimer(this);
    // QTimer counts in milliseconds. The timer is only set up here; showEvent starts it, or
    // setModel when the screen is already visible.
    timer_->setInterval(refreshSeconds * 1000);
    connect(timer_, &QTimer::timeout, this, &OverviewView::refreshAgo);
    followAge();
    refresh();
}

// Defined here because destroying the snapshot needs the complete Inputs type, which only this
// file has.
OverviewView::~OverviewView() = default;

// The actions are stored first because refresh builds its snapshot from them.
void OverviewView::setActions(Actions actions) {
    actions_ = std::move(actions);
    refresh();
}

void OverviewView::setModel(OverviewViewModel* model) {
    // The same pointer is no change, so calling this again with the current model does not redraw
    // it; refresh does that.
    if (model == model_) return;
    // Otherwise the earlier model's age signals would go on rewriting the size line.
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    followAge();
    refresh();
    // A visible screen gets no further showEvent for the new model, so the age and the timer are
    // started here. A hidden one waits until it is shown.
    if (isVisible()) {
        refreshAgo();
        timer_->start();
    }
}

std::optional<ScreenHeader> OverviewView::screenHeader() const {
    return ScreenHeader{.title = screenTitle(), .onSearch = actions_.onSearch, .onRescan = actions_.onRescan};
}

bool OverviewView::isRefreshing() const { return timer_->isActive(); }

// Only sets the age on the model; the label follows through the signal connected in followAge. A
// clock 150 seconds past scannedAt passes 150.0 to agoText. Without a model or a clock the age
// stays as it was.
void OverviewView::refreshAgo() {
    if (!model_ || !actions_.clock) return;
    const double seconds = std::chrono::duration<double>(actions_.clock() - model_->scannedAt).count();
    model_->setScannedAgo(agoText(seconds));
}

QString OverviewView::format(uint64_t bytes) const { return formatByteCount(bytes, model_ && model_->binary); }

// Three cards need three minimum widths and the two gaps between them, and a width of exactly that
// much still fits. The sum is done in 64 bits so that a large count cannot overflow. No card or a
// single one counts as fitting at any width.
bool OverviewView::cardsFitInOneRow(int count, int width) {
    if (count <= 1) return true;
    return static_cast<int64_t>(count) * cardMinimumWidth + static_cast<int64_t>(count - 1) * cardSpacing <= width;
}

// To be called once for each new model: a second call would connect the signal twice and write the
// line twice for each change.
void OverviewView::followAge() {
    if (!model_) return;
    connect(model_, &OverviewViewModel::scannedAgoChanged, this, &OverviewView::showSizeLine);
}

// There is no label before the header is first made or after the model is taken away. The tooltip
// and the accessible name do not follow the label's text by themselves, so all three are set
// together.
void OverviewView::showSizeLine() {
    if (!sizeLine_ || !model_) return;
    sizeLine_->setText(model_->sizeLine());
    sizeLine_->setToolTip(plainTipText(sizeLine_->text()));
    sizeLine_->setAccessibleName(sizeLine_->text());
}

void OverviewView::refresh() {
    if (!model_) {
        if (!drawnFrom_ && widget() != nullptr) return; // already empty
        // setWidget below deletes the old content with everything in it, so each pointer into it
        // is cleared first. Dropping the snapshot makes the next model go through build.
        drawnFrom_.reset();
        column_ = nullptr;
        parts_ = {};
        spaces_ = {};
        sizeLine_ = nullptr;
        headerRow_ = nullptr;
        cardGrid_ = nullptr;
        cards_.clear();
        auto* empty = new QWidget;
        empty->setObjectName("overviewContent");
        setWidget(empty);
        return;
    }
    auto inputs = std::make_unique<Inputs>(Inputs::of(*model_, actions_));
    // Nothing is drawn yet, so there is nothing to compare with and the whole column is built.
    if (!drawnFrom_) {
        drawnFrom_ = std::move(inputs);
        build();
        return;
    }
    // After the swap drawnFrom_ holds the new inputs and `inputs` the earlier ones. If only the
    // segments differ, the bar alone is replaced and the other parts keep their widgets.
    std::swap(drawnFrom_, inputs);
    for (size_t index = 0; index < partCount; ++index) {
        const auto part = static_cast<Part>(index);
        if (!drawnFrom_->drawsAlike(part, *inputs)) redraw(part);
    }
    // The size line reads the model's age, which no part compares.
    showSizeLine();
}

// The gap counts only for a part that is present; build and redraw use 0 for an absent one, so no
// empty band is left where it would be.
int OverviewView::spaceAbove(Part part) {
    switch (part) {
    case Part::notes:
    case Part::header: return 0;
    case Part::banner: return 12;
    case Part::bar:
    case Part::cards: return 14;
    case Part::headline: return 22;
    }
    return 0;
}

void OverviewView::build() {
    auto* content = new QWidget;
    content->setObjectName("overviewContent");
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(26, 14, 26, 22);
    column_->setSpacing(0);
    // The order of the Part values is the order on the screen, and they must run from 0 without
    // gaps. Each part takes two places in the column, a spacer and a widget, so one can be
    // exchanged later without moving the others.
    for (size_t index = 0; index < partCount; ++index) {
        QWidget* part = makePart(static_cast<Part>(index), content);
        const int space = part != nullptr ? spaceAbove(static_cast<Part>(index)) : 0;
        // The column owns the spacer once it is added; spaces_ only points to it so that redraw
        // can change its height.
        spaces_[index] = new QSpacerItem(0, space, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column_->addItem(spaces_[index]);
        // An absent part holds its place with a hidden widget, which takes no room.
        if (part == nullptr) {
            part = new QWidget(content);
            part->hide();
        }
        column_->addWidget(part);
        parts_[index] = part;
    }
    // Takes the height left over, so the parts stay together at the top.
    column_->addStretch(1);
    // Placed before the content is shown, the cards are shown with it rather than one by one, each of
    // which would ask the display server where the pointer is.
    arrangeCards();
    setWidget(content);
}

void OverviewView::redraw(Part part) {
    const auto index = static_cast<size_t>(part);
    QWidget* old = parts_[index];
    if (old == nullptr || column_ == nullptr) return;
    QWidget* content = widget();
    // The new widget is made while the old one is still in the column, because replaceWidget needs
    // both. Making a header or the cards also turns the members that pointed into the old part to
    // the new one before the old is deleted.
    QWidget* made = makePart(part, content);
    const bool present = made != nullptr;
    if (!present) {
        made = new QWidget(content);
        made->hide();
    }
    // replaceWidget hands back the old layout item, which the caller has to delete. The old widget
    // is not deleted with it and goes in the next step.
    delete column_->replaceWidget(old, made);
    delete old;
    parts_[index] = made;
    spaces_[index]->changeSize(0, present ? spaceAbove(part) : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer already in a layout takes its new size only after the layout is invalidated.
    column_->invalidate();
    // Shown at once: a widget added to a shown parent would otherwise wait for the next turn of the
    // event loop, and a frame could show its place empty.
    if (present && content->isVisible()) made->show();
    // makeCards leaves the new grid empty, so the cards have to be placed now rather than at the
    // next resize.
    if (part == Part::cards) arrangeCards();
}

// Returns null for a part that has nothing to show, and the callers then put a hidden widget in
// its place. model_ must be set; refresh sees to that before it calls build or redraw.
QWidget* OverviewView::makePart(Part part, QWidget* parent) {
    OverviewViewModel& model = *model_;
    switch (part) {
    case Part::notes: return model.incompleteNote || actions_.offlineNote ? makeNotes(parent) : nullptr;
    case Part::header: return makeHeaderRow(parent);
    case Part::banner:
        return model.unreadable ? new UnreadableBanner(*model.unreadable, actions_.onFixUnreadable, wording_, parent)
                                : nullptr;
    case Part::bar: return makeBar(parent);
    case Part::headline:
        return std::holds_alternative<OverviewViewModel::None>(model.headline) ? nullptr : makeHeadline(parent);
    case Part::cards: return makeCards(parent);
    }
    return nullptr;
}

// Called only when there is at least one note. Each note brings the gap below it, so a single note
// leaves no space for the other.
QWidget* OverviewView::makeNotes(QWidget* parent) {
    auto* notes = new QWidget(parent);
    auto* column = new QVBoxLayout(notes);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (actions_.offlineNote) {
        column->addWidget(new IncompleteScanNote(*actions_.offlineNote, QStringLiteral("offlineNote"), notes));
        column->addSpacing(8);
    }
    if (model_->incompleteNote) {
        column->addWidget(new IncompleteScanNote(*model_->incompleteNote, QStringLiteral("incompleteNote"), notes));
        column->addSpacing(12);
    }
    return notes;
}

QWidget* OverviewView::makeBar(QWidget* parent) {
    OverviewViewModel& model = *model_;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new StorageBar(box);
    bar->setKeptSpace(wording_.keptSpace(model.keepsSnapshots));
    bar->setSegments(model.storageSegments);
    const bool binary = model.binary;
    // The unit choice is copied into the function. When it changes, drawsAlike reports the bar as
    // changed and a new bar gets the new choice.
    bar->setFormat([binary](uint64_t bytes) { return formatByteCount(bytes, binary); });
    column->addWidget(bar);
    if (model.overflowNote) {
        column->addSpacing(6);
        auto* overflow = plainLabel(*model.overflowNote, fontOf(12), themeColour(&Theme::secondary), box, "overflowNote");
        overflow->setWordWrap(true);
        column->addWidget(overflow);
    }
    return box;
}

QWidget* OverviewView::makeHeaderRow(QWidget* parent) {
    OverviewViewModel& model = *model_;
    auto* header = new QWidget(parent);
    header->setObjectName("overviewHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new SymbolTile(model.isFolderScan ? "folder" : "internaldrive", themeColour(&Theme::field), 44, header));

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(elidedLabel(displayText(model.driveName), fontOf(17, QFont::DemiBold), themeColour(&Theme::label), header,
                                 "overview.ready"));
    sizeLine_ = elidedLabel(model.sizeLine(), fontOf(12), themeColour(&Theme::secondary), header, "overview.sizeLine");
    names->addWidget(sizeLine_);
    // The stretch gives the names all the spare width, which puts the buttons at the right edge.
    row->addLayout(names, 1);
    row->addSpacing(8);

    if (actions_.onScanFolder) {
        auto* scanFolder = new QPushButton(tr("Scan Folder…"), header);
        scanFolder->setObjectName("scanFolder");
        scanFolder->setToolTip(tr("Scans one folder instead of the whole drive."));
        // The callback is looked up at the click, so the one that setActions stored last is
        // called.
        connect(scanFolder, &QPushButton::clicked, this, [this] {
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
            QAction* action = menu->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
            // The root is copied because `choice` refers into actions_.picker, which setActions
            // replaces as a whole.
            connect(action, &QAction::triggered, this, [this, root = choice.root] {
                if (actions_.onPick) actions_.onPick(root);
            });
        }
        picker->setMenu(menu);
        row->addWidget(picker);
    }
    headerRow_ = header;
    // A redrawn header is a new widget, so the filter that waits for the first paint has to be
    // installed on each one.
    header->installEventFilter(this);
    return header;
}

QWidget* OverviewView::makeHeadline(QWidget* parent) {
    OverviewViewModel& model = *model_;
    auto* box = new QWidget(parent);
    box->setObjectName("overviewHeadline");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    const QString deletedNothing =
        tr("Nothing is ever deleted by the app. Review a group, then remove what you want in %1.").arg(wording_.fileManager);

    // None does not get here, since makePart makes no headline for it. An Amount shows its figure,
    // and whatever else the headline holds shows the busy line.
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
        // Splitting "About %1 you could free" leaves "About " and " you could free" on the two
        // sides of the amount. value() gives an empty string for a side that is not there, so a
        // translation without the placeholder cannot cause a read past the end.
        headline->setText(around.value(0).toHtmlEscaped() + amount + around.value(1).toHtmlEscaped());
        // The spoken name is put together from plain text, free of the colour markup.
        headline->setAccessibleName(tr("About %1 you could free").arg(model.headlineAmount));
        headline->setFont(fontOf(27, QFont::Bold));
        setTextColor(headline, themeColour(&Theme::label));
        row->addWidget(headline);
        auto* help = new HelpButton(wording_.keptSpace(model.keepsSnapshots).estimateHelp, box);
        help->setObjectName("headlineHelp");
        row->addWidget(help, 0, Qt::AlignVCenter);
        row->addStretch(1);
        column->addLayout(row);
        if (model.leftOutNote) {
            auto* leftOut = plainLabel(*model.leftOutNote, fontOf(12), themeColour(&Theme::secondary), box, "headline.leftOut");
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
        // Equal limits of 0 make the progress bar a moving busy sign, as there is no share of the
        // work to report.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(60, 10);
        row->addWidget(busy);
        row->addWidget(plainLabel(tr("Working out what you could free…"), fontOf(27, QFont::Bold), themeColour(&Theme::secondary),
                                  pending));
        row->addStretch(1);
        column->addWidget(pending);
    }
    auto* nothingDeleted = plainLabel(deletedNothing, fontOf(12), themeColour(&Theme::secondary), box, "headline.nothingDeleted");
    nothingDeleted->setWordWrap(true);
    column->addWidget(nothingDeleted);
    return box;
}

QWidget* OverviewView::makeCards(QWidget* parent) {
    OverviewViewModel& model = *model_;
    // Only the pointers are dropped. During a redraw the old cards still exist at this point and
    // are deleted with their section once the new one is in place.
    cards_.clear();
    auto* section = new QWidget(parent);
    section->setObjectName("overviewCards");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* grid = new QWidget(section);
    cardGrid_ = new QGridLayout(grid);
    cardGrid_->setContentsMargins(0, 0, 0, 0);
    cardGrid_->setSpacing(cardSpacing);
    const auto formatter = [binary = model.binary](uint64_t bytes) { return formatByteCount(bytes, binary); };
    for (const InsightCardModel& card : model.cards) {
        const Destination target = Destination::insight(card.id);
        std::function<void()> onAction;
        // Only the duplicates card can get an action of its own, and only when the callback is
        // set; the other cards are given an empty function.
        if (card.id == InsightKind::duplicates && actions_.onCheckDuplicates) onAction = actions_.onCheckDuplicates;
        // The card is a child of the grid's widget but is not in the layout yet. arrangeCards has
        // to run after this method to give it a cell.
        cards_.push_back(new InsightCard(
            card, formatter,
            [this, target] {
                if (actions_.open) actions_.open(target);
            },
            std::move(onAction), grid));
    }
    column->addWidget(grid);
    // The strip appears when there is a Photos estimate or at least one cloud summary, and is left
    // out when there is neither.
    if (model.photos || !model.cloud.empty()) {
        column->addWidget(new CloudStrip(model.cloud, model.photos, formatter,
                                         [this](const Destination& destination) {
                                             if (actions_.open) actions_.open(destination);
                                         },
                                         section));
    }
    return section;
}

void OverviewView::arrangeCards() {
    if (!cardGrid_) return;
    // 52 is the left and right margin that build gives the column, 26 each. A viewport 900 wide
    // leaves 848 for the cards.
    const int available = viewport()->width() - 52;
    const bool oneRow = cardsFitInOneRow(static_cast<int>(cards_.size()), available);
    // Most resizes end here, as the shape is the same and every card has its cell. Fresh cards get
    // past this even when the shape is unchanged, because their grid still counts 0 items.
    if (oneRow == cardsInOneRow_ && cardGrid_->count() == static_cast<int>(cards_.size()) && !cards_.empty()) return;
    cardsInOneRow_ = oneRow;
    for (QWidget* card : cards_) cardGrid_->removeWidget(card);
    // Stretch factors stay when the cards are taken out. Going from four cards in a row to two
    // columns, the third and fourth column would otherwise keep their share of the width with
    // nothing in them.
    for (int column = 0; column < cardGrid_->columnCount(); ++column) cardGrid_->setColumnStretch(column, 0);
    const int count = static_cast<int>(cards_.size());
    for (int index = 0; index < count; ++index) {
        if (oneRow) {
            cardGrid_->addWidget(cards_[index], 0, index, Qt::AlignTop);
        } else {
            // Of five cards the last has index 4, which is even, so it would stand by itself in
            // the third row and spans both columns instead. Of four, the last has index 3 and
            // shares its row.
            const bool alone = index == count - 1 && index % 2 == 0;
            cardGrid_->addWidget(cards_[index], index / 2, index % 2, 1, alone ? 2 : 1, Qt::AlignTop);
        }
    }
    const int columns = oneRow ? count : 2;
    // Equal factors give the columns in use equal shares of the spare width.
    for (int column = 0; column < columns; ++column) cardGrid_->setColumnStretch(column, 1);
}

void OverviewView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // The timer stands still while the screen is hidden, so the age is brought up to date at once
    // instead of after the first interval.
    refreshAgo();
    timer_->start();
}

void OverviewView::hideEvent(QHideEvent* event) {
    timer_->stop();
    QScrollArea::hideEvent(event);
}

void OverviewView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // Runs after the base class has handled the new size. The cards move only when the width
    // crosses the point where one row starts or stops fitting.
    arrangeCards();
}

bool OverviewView::eventFilter(QObject* watched, QEvent* event) {
    // drawn_ is never set back, so later paints and redrawn headers do not report again. onDrawn
    // has to be set before the first paint to be called.
    if (watched == headerRow_ && event->type() == QEvent::Paint && !drawn_) {
        drawn_ = true;
        // The filter sees the event before the header has painted, so the call waits for a later
        // turn of the event loop. With `this` as context it is dropped if the view is destroyed
        // first, and the callback is checked again because the actions may have changed by then.
        if (actions_.onDrawn) QTimer::singleShot(0, this, [this] {
                if (actions_.onDrawn) actions_.onDrawn();
            });
    }
    // The event is passed on, so the header still paints itself.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace Sondrel
