/*
 * Shows the start screen: a card for each saved scan, a row for each other drive and, where
 * allowed, a button to scan a folder. The view keeps one state and builds its whole content from
 * it anew when the state or the palette changes, instead of updating widgets in place. Buttons do
 * no work themselves but call the functions in the actions given at construction. Return and Enter
 * press the first card's Open button, which each build records again. The first paint reports back
 * once through onDrawn.
 */
#include "Sondrel/start/view/LaunchOverviewView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "Sondrel/shell/kit/FilledFrame.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int cardRadius = 10;

// Help texts are plain text: a name that looks like markup shows as written.
QString plainTip(const QString& text) {
    // A tool tip renders text that looks like markup, so just that text is converted: "<b>x</b>"
    // is escaped and shows with its brackets. Other text passes unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

QLabel* textLabel(const QString& text, const QFont& font, bool secondary, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (secondary) {
        QPalette colours = label->palette();
        // The colour is worked out from the parent's palette now and copied into the label, so it
        // does not follow a later palette; changeEvent() builds the labels again for that.
        colours.setColor(QPalette::WindowText, Theme(parent->palette()).secondary());
        label->setPalette(colours);
    }
    return label;
}

QLabel* iconLabel(std::string_view symbol, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Drawn for the screen's pixel ratio, so that the icon is sharp on a dense display while its
    // layout size stays `size`. Colour and ratio are fixed at this moment.
    label->setPixmap(Icons::pixmap(symbol, size, Theme(parent->palette()).secondary(), parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    label->setAccessibleName(QString());
    return label;
}

QPushButton* button(const QString& title, bool enabled, const QString& help, std::function<void()> action, QWidget* parent) {
    auto* push = new QPushButton(title, parent);
    push->setEnabled(enabled);
    if (!help.isEmpty()) push->setToolTip(plainTip(help));
    // The parent is the connection's context, so the action is dropped when the card or page
    // holding the button is deleted. An empty action leaves a button that does nothing.
    QObject::connect(push, &QPushButton::clicked, parent, [action = std::move(action)] {
        if (action) action();
    });
    return push;
}

QString busyHelp() { return QCoreApplication::translate("LaunchOverview", "A scan is already running"); }

} // namespace

LaunchOverviewView::LaunchOverviewView(StartScreenState state, Actions actions, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), actions_(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // A bar that is present at any content height keeps the cards from changing width when the
    // list outgrows the window.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(scroll_, 1);
    // Focused, the page scrolls with the keys and leaves Return to its shortcut.
    setFocusProxy(scroll_);
    // Buttons outside dialogs have no default: Return is the page's own shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Return and the keypad's Enter are different keys to Qt, so each needs a shortcut of its
        // own.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &LaunchOverviewView::openFirst);
    }
    // Comes last, as it puts the content into the scroll area created above.
    rebuild();
}

QString LaunchOverviewView::screenTitle() const { return tr("Overview"); }

void LaunchOverviewView::setState(StartScreenState state) {
    // An equal state builds nothing, so the present buttons stay, along with their keyboard focus.
    if (state == state_) return;
    state_ = std::move(state);
    rebuild();
}

void LaunchOverviewView::openFirst() {
    // There is no such button when no scan is saved or when the first card is the one being
    // opened. While another card opens, the button exists but is disabled, and the key does
    // nothing.
    if (firstOpen_ && firstOpen_->isEnabled()) firstOpen_->click();
}

void LaunchOverviewView::rebuild() {
    ++builds_;
    // Forgotten before the old content goes, since it points to a button in it; makeCard() sets it
    // again if the first card has an Open button.
    firstOpen_ = nullptr;
    auto* content = new QWidget;
    // The new page has no parent yet and so inherits nothing from this view. The palette must be
    // set before any label or icon is made, because these read their colours from their parent as
    // they are built.
    content->setPalette(palette());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    const bool opening = state_.opening.has_value();

    auto* headerRow = new QHBoxLayout;
    if (!state_.model.scans.empty()) {
        auto* saved = textLabel(tr("Saved scans"), Typography::heading(), true, content);
        saved->setObjectName(QStringLiteral("overview.ready"));
        saved->setAccessibleName(saved->text());
        headerRow->addWidget(saved);
    }
    // The stretch keeps the folder button at the right edge even when the heading is left out.
    headerRow->addStretch(1);
    headerRow->addSpacing(12);
    if (state_.canScanFolder) {
        // Opening a saved scan and running one both block a new scan, but the tip gives a reason
        // for the running scan alone.
        auto* scanFolder = button(tr("Scan Folder\u2026"), !opening && !state_.busy,
                                  state_.busy ? busyHelp() : tr("Scans one folder instead of the whole drive."),
                                  actions_.onScanFolder, content);
        scanFolder->setObjectName(QStringLiteral("scanFolder"));
        headerRow->addWidget(scanFolder);
    }
    column->addLayout(headerRow);

    bool first = true;
    for (const auto& card : state_.model.scans) {
        column->addWidget(makeCard(card, first, content));
        first = false;
    }
    if (!state_.model.drives.empty()) {
        column->addSpacing(6);
        column->addWidget(textLabel(tr("Other drives"), Typography::heading(), true, content));
        for (const auto& drive : state_.model.drives) column->addWidget(makeDrive(drive, content));
    }
    // The scroll area stretches the page to its own height; this takes up the spare room, so the
    // cards stay at the top at their natural height.
    column->addStretch(1);
    // The scroll area takes ownership and deletes the page it held before, with all its buttons
    // and their connections.
    scroll_->setWidget(content);
}

QWidget* LaunchOverviewView::makeCard(const LaunchOverviewModel::ScanCard& card, bool first, QWidget* parent) {
    auto* frame = new FilledFrame(cardRadius, "card", parent);
    frame->setAccessibleName(card.title);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    // A card with a live text stands for a drive and gets the drive icon; one without gets the
    // folder. The same test guards the dereference further down.
    row->addWidget(iconLabel(card.live ? "internaldrive" : "folder", 26, frame), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(textLabel(card.title, Typography::heading(), false, frame));
    texts->addWidget(textLabel(card.detail, Typography::body(), true, frame));
    if (card.live) texts->addWidget(textLabel(*card.live, Typography::body(), true, frame));
    row->addLayout(texts, 1);
    row->addSpacing(12);
    const bool opening = state_.opening.has_value();
    // The card being opened shows progress in place of its buttons and returns early, so it never
    // becomes the target of Return. The other cards keep their buttons, disabled.
    if (opening && *state_.opening == card.root) {
        auto* spinner = new QProgressBar(frame);
        // An empty range makes the bar run without a percentage, as no progress is known.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(40, 8);
        row->addWidget(spinner, 0, Qt::AlignVCenter);
        auto* label = textLabel(tr("Opening\u2026"), Typography::body(), true, frame);
        label->setObjectName(QStringLiteral("lastScan.opening"));
        row->addWidget(label, 0, Qt::AlignVCenter);
        return frame;
    }
    const QString rescanHelp = state_.busy ? busyHelp() : tr("Scans \u201c%1\u201d again.").arg(card.title);
    // The function and the root are copied into the click handler: `card` refers into state_,
    // which setState() replaces.
    row->addWidget(button(tr("Rescan"), !opening && !state_.busy, rescanHelp,
                          [scan = actions_.onScan, root = card.root] { if (scan) scan(root); }, frame),
                   0, Qt::AlignVCenter);
    // A running scan does not block this button, unlike Rescan: a saved scan can be opened
    // meanwhile.
    auto* open = button(tr("Open"), !opening, {}, [openScan = actions_.onOpen, root = card.root] { if (openScan) openScan(root); },
                        frame);
    open->setObjectName(QStringLiteral("lastScan.open"));
    row->addWidget(open, 0, Qt::AlignVCenter);
    if (first) {
        // Drawn as the default button: Return presses it (the page's shortcut, as a page has no dialog
        // to pass Return to its default button).
        open->setDefault(true);
        firstOpen_ = open;
    }
    return frame;
}

QWidget* LaunchOverviewView::makeDrive(const LaunchOverviewModel::DriveRow& drive, QWidget* parent) {
    auto* frame = new FilledFrame(cardRadius, "card", parent);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    row->addWidget(iconLabel("externaldrive", 20, frame), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // Changes a copy of the body font, which puts the drive's name between regular text and the
    // semibold headings in weight.
    QFont medium = Typography::body();
    medium.setWeight(QFont::Medium);
    texts->addWidget(textLabel(drive.title, medium, false, frame));
    texts->addWidget(textLabel(drive.live, Typography::body(), true, frame));
    row->addLayout(texts, 1);
    row->addSpacing(12);
    // While a saved scan is being opened the button is disabled with an empty help text, for which
    // button() sets no tip.
    row->addWidget(button(tr("Scan"), !state_.opening && !state_.busy, state_.busy ? busyHelp() : QString(),
                          [scan = actions_.onScan, root = drive.root] { if (scan) scan(root); }, frame),
                   0, Qt::AlignVCenter);
    return frame;
}

void LaunchOverviewView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The exchange empties the callback, so later paints find nothing to run. The zero timer
    // delays it until control is back in the event loop, after this paint, and is tied to the
    // view, so a view deleted before then reports nothing.
    if (actions_.onDrawn) QTimer::singleShot(0, this, [drawn = std::exchange(actions_.onDrawn, {})] { drawn(); });
}

void LaunchOverviewView::changeEvent(QEvent* event) {
    // The palette can change before the constructor has made the scroll area, hence the test for
    // it below. Rebuilding sets a palette on the new page and not on this view, so it does not
    // bring this event about again.
    QWidget::changeEvent(event);
    // Colours are read when the content is built: a new palette builds it again.
    if (event->type() == QEvent::PaletteChange && scroll_) rebuild();
}

} // namespace Sondrel
