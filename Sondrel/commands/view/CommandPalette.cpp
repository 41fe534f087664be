/*
 * Shows a search card over a window and turns typing, arrow keys, Return and clicks into commands,
 * folder or file visits and Settings actions. Typed text goes into the model; the refresher then
 * calls refresh(), which asks for a name search if needed, resolves the results into sections and
 * rebuilds the row widgets. The flat lists rows_ and buttons_ share one index, selected_, that
 * runs across section borders. Return on a row and a click both end in run(), which checks the row
 * against the model again before acting.
 */
#include "Sondrel/commands/view/CommandPalette.h"

#include <algorithm>

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/view/PaletteRowButton.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int inset = 14;
constexpr double cardRadius = 12;
constexpr int focusDelayMs = 50;
constexpr double queryPoints = 14;
constexpr double indexingPoints = 12;

// The card: a rounded rectangle in the card colour with a hairline outline, and the divider under
// the field, kept inside the rounded shape.
class PaletteCard : public QFrame {
public:
    // The divider's place: the top of the widget below it.
    QWidget* belowDivider = nullptr;

    explicit PaletteCard(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("commandPalette"));
        setAccessibleName(CommandPalette::tr("Command palette"));
        // A click on the card, a disabled row included, never reaches the backdrop behind it.
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme theme(palette());
        QPainterPath shape;
        // The half-pixel inset puts the centre of the 1-pixel outline in the middle of a pixel: on
        // a card 480 wide it runs from 0.5 to 479.5, so the stroke fills the first and last
        // columns instead of being blurred or cut at the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
        painter.fillPath(shape, theme.card());
        if (belowDivider != nullptr) {
            painter.save();
            painter.setClipPath(shape);
            // The divider falls in the 1-pixel gap that the card's layout leaves between the field
            // and the list, so neither widget paints over it.
            painter.fillRect(QRect(0, belowDivider->y() - 1, width(), 1), theme.separator());
            painter.restore();
        }
        painter.setPen(QPen(theme.separator(), 1));
        painter.drawPath(shape);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

QLabel* secondaryLabel(const QString& text, const QFont& font, QMargins margins, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setContentsMargins(margins);
    // The height is fixed here because no layout sizes these labels: placeRows() stacks them by
    // the height they already have, and listHeight() counts the same constants.
    label->setFixedHeight(height);
    followSecondaryColour(label);
    return label;
}

QString sectionTitle(CommandPalette::Row::Kind kind) {
    switch (kind) {
    case CommandPalette::Row::Kind::command: return CommandPalette::tr("Commands");
    case CommandPalette::Row::Kind::folder: return CommandPalette::tr("Folders");
    case CommandPalette::Row::Kind::file: return CommandPalette::tr("Files");
    case CommandPalette::Row::Kind::setting: return CommandPalette::tr("Settings");
    }
    return {};
}

// The field holds one line: line breaks of pasted text become spaces.
QString oneLine(QString text) {
    // The pair goes first, so that one Windows line break gives one space: "a\r\nb" becomes "a b",
    // where replacing the characters one by one would give two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)}) text.replace(lineBreak, u' ');
    return text;
}

} // namespace

// The prefix keeps kinds apart that may share a number: node 5 is "d:5" as a folder and "f:5" as a
// file. rebuild() puts the id in the button's object name, by which rowButton() finds it.
QString CommandPalette::Row::id() const {
    switch (kind) {
    case Kind::command: return QStringLiteral("c:") + QString::fromStdString(command.id);
    case Kind::folder: return QStringLiteral("d:") + QString::number(node);
    case Kind::file: return QStringLiteral("f:") + QString::number(node);
    case Kind::setting: return QStringLiteral("s:") + setting.title;
    }
    return {};
}

CommandPalette::CommandPalette(AppModel& model, std::function<void()> openSettings, QWidget* parent)
    : CommandPalette(model, std::move(openSettings), parent, CommandRegistry::shared()) {}

CommandPalette::CommandPalette(AppModel& model, std::function<void()> openSettings, QWidget* parent,
                               const CommandRegistry& registry)
    : QWidget(parent), model_(model), registry_(registry), openSettings_(std::move(openSettings)),
      card_(new PaletteCard(this)), field_(new QLineEdit(card_)), list_(new QScrollArea(card_)),
      content_(new QWidget),
      refresher_(new ObservedRefresh(this, [this] { refresh(); })) {
    setObjectName(QStringLiteral("paletteOverlay"));
    if (parent != nullptr) setGeometry(parent->rect());

    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setColor(QColor(0, 0, 0, 102));
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 12);
    card_->setGraphicsEffect(shadow);
    card_->setFixedWidth(cardWidth);

    field_->setObjectName(QStringLiteral("paletteField"));
    field_->setFrame(false);
    field_->setFont(Typography::sized(field_->font(), queryPoints, field_->logicalDpiY()));
    field_->setTextMargins(inset - 2, 12, inset - 2, 12);
    QPalette fieldColours = field_->palette();
    fieldColours.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(fieldColours);
    // The filter sees the field's keys first, which lets the arrows move the selection and Escape
    // close the palette while the field keeps the focus.
    field_->installEventFilter(this);
    // textEdited fires for the user's edits only, not for setText(), so the text that refresh()
    // writes into the field doesn't come back here as a new query.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setPaletteQuery(oneLine(text)); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { submit(rows_); });

    list_->setFrameShape(QFrame::NoFrame);
    // The rows are placed by hand: a layout over 150 rows costs more than the rows themselves.
    list_->setWidgetResizable(false);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->viewport()->setAutoFillBackground(false);
    list_->setWidget(content_);
    list_->viewport()->installEventFilter(this);
    // The scroll area fills the widget it is given; the card's rounded shape must show through.
    content_->setAutoFillBackground(false);
    // The cast relies on card_ having been made as a PaletteCard in the initialiser list; the
    // member is declared as a plain QFrame.
    static_cast<PaletteCard*>(card_)->belowDivider = list_;

    auto* stack = new QVBoxLayout(card_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(field_);
    // Room for the divider, which the card paints just above the list.
    stack->addSpacing(1);
    stack->addWidget(list_);

    refresher_->refreshNow();
    // The window takes its own focus as it shows the overlay; the field takes it just after.
    QTimer::singleShot(focusDelayMs, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

CommandPalette::~CommandPalette() = default;

PaletteResults CommandPalette::results() const {
    // While a command waits for its text there are no results, hence no rows: what is typed is
    // then an argument, not a search.
    if (model_.paletteArgument()) return {};
    const QString query = model_.paletteQuery();
    return PaletteResults(registry_, model_.currentPaletteNames(), model_.isIndexingPaletteNames(query),
                          settingEntries(model_, openSettings_), query);
}

std::vector<CommandPalette::Section> CommandPalette::sections(const PaletteResults& results) const {
    std::vector<Section> shown;
    const auto add = [&shown](Row::Kind kind, std::vector<Row> rows) {
        if (!rows.empty()) shown.push_back({sectionTitle(kind), std::move(rows)});
    };
    // Each command is copied out of the registry into its row, and an id the registry doesn't know
    // is dropped. The row's kind needs no setting, as command is its default.
    std::vector<Row> commands;
    for (const std::string& id : results.commands)
        if (const AppCommand* command = registry_.command(id)) {
            Row row;
            row.command = *command;
            commands.push_back(std::move(row));
        }
    add(Row::Kind::command, std::move(commands));

    const auto scan = model_.activeScan();
    // Node numbers mean something only within one tree, so each row carries the generation of the
    // tree that was active when it was built; run() compares the two. Without a tree it is 0.
    const uint64_t generation = scan && scan->tree ? scan->tree->generation() : 0;
    const auto nodeRows = [generation](Row::Kind kind, const std::vector<int32_t>& nodes) {
        std::vector<Row> rows;
        rows.reserve(nodes.size());
        for (const int32_t node : nodes) {
            Row row;
            row.kind = kind;
            row.node = node;
            row.generation = generation;
            rows.push_back(std::move(row));
        }
        return rows;
    };
    add(Row::Kind::folder, nodeRows(Row::Kind::folder, results.folders));
    add(Row::Kind::file, nodeRows(Row::Kind::file, results.files));

    // The results carry only titles, so the entries are made again to get at their actions. Titles
    // must be unique: find() stops at the first match, and the row id is built from the title too.
    const std::vector<SettingEntry> entries = settingEntries(model_, openSettings_);
    std::vector<Row> settings;
    for (const QString& title : results.settings) {
        const auto entry = std::ranges::find(entries, title, &SettingEntry::title);
        if (entry == entries.end()) continue;
        Row row;
        row.kind = Row::Kind::setting;
        row.setting = *entry;
        settings.push_back(std::move(row));
    }
    add(Row::Kind::setting, std::move(settings));
    return shown;
}

QString CommandPalette::placeholder() const {
    const auto& waiting = model_.paletteArgument();
    if (waiting && waiting->argument && waiting->argument->kind == CommandArgument::Case::text) return waiting->argument->prompt;
    return tr("Search or run a command");
}

// The query "abc" with an index of generation 7 gives "abc|7". With the generation in the key,
// refresh() searches the same query again once a new index is ready.
QString CommandPalette::searchKey() const {
    const auto index = model_.activeNameIndex();
    return model_.paletteQuery() + QStringLiteral("|") + QString::number(index ? index->generation() : 0);
}

// While a command waits, Return hands its text to the model and the rows are ignored. Otherwise it
// runs the selected row.
void CommandPalette::submit(const std::vector<Row>& rows) {
    if (model_.paletteArgument()) {
        model_.submitPaletteArgument();
        return;
    }
    run(rows, selected_);
}

void CommandPalette::run(const std::vector<Row>& rows, int index) {
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    // A copy: closing the palette may rebuild or remove the list that holds the row.
    const Row row = rows[static_cast<size_t>(index)];
    if (row.kind == Row::Kind::command) {
        // Tested again here because the arrow keys can select a disabled row, and because the
        // model may have changed since the button was enabled.
        if (!row.command.enabled(model_)) return;
        // The palette stays open for such a command. It becomes the waiting one and the query is
        // emptied, so that the field starts blank under the command's prompt; Return then goes
        // through the other branch of submit().
        if (row.command.argument && row.command.argument->kind == CommandArgument::Case::text) {
            model_.setPaletteArgument(row.command);
            model_.setPaletteQuery(QString());
            return;
        }
    }
    model_.closePalette();
    switch (row.kind) {
    case Row::Kind::command: row.command.run(model_); break;
    case Row::Kind::folder:
    case Row::Kind::file: {
        // The rows follow the model one event-loop turn late: a row of a tree no longer shown would
        // name another item of the new one, so it does nothing.
        const auto scan = model_.activeScan();
        // The generation is compared before the node is used: the same number could lie within the
        // new tree's range and still name a different item.
        if (!scan || !scan->tree || scan->tree->generation() != row.generation) break;
        if (row.node < 0 || row.node >= scan->tree->nodeCount()) break;
        model_.setDestination(Destination::explore(scan->tree->fullPath(row.node)));
        break;
    }
    case Row::Kind::setting:
        if (row.setting.open) row.setting.open();
        break;
    }
}

// One section of 3 rows needs 3 * 29 + 23 + 6 = 116 pixels. Two sections with 20 rows between them
// would need 580 + 46 + 6 = 632, so the list stops at 360 and scrolls. With nothing to show, only
// the bottom margin of 6 is left.
int CommandPalette::listHeight(const std::vector<Section>& sections, bool indexing) {
    int rows = 0;
    for (const Section& section : sections) rows += static_cast<int>(section.rows.size());
    const int height = rowHeight * rows + headerHeight * static_cast<int>(sections.size()) + (indexing ? indexingHeight : 0) + listBottom;
    return std::min(listLimit, height);
}

PaletteRowButton* CommandPalette::rowButton(const QString& id) const {
    return content_->findChild<PaletteRowButton*>(QStringLiteral("paletteRow-") + id);
}

void CommandPalette::refreshNow() { refresher_->refreshNow(); }

void CommandPalette::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The rows' symbols are painted in the palette's colours when they are made.
    if (event->type() == QEvent::PaletteChange) {
        symbols_.clear();
        refresh();
    }
}

// Runs on model changes and after a change of colours. The search is asked for before the results
// are read, and the selection is reset before rebuild(), which marks the selected row from it.
void CommandPalette::refresh() {
    const QString query = model_.paletteQuery();
    const QString key = searchKey();
    // Only a new query or a new index starts a search; other model changes just redraw. The key is
    // stored before the call, so a refresh with the same key doesn't search again.
    if (key != searchedKey_) {
        searchedKey_ = key;
        if (!model_.paletteArgument()) model_.searchPaletteNames(query);
    }
    // Results that arrive later for the same query keep the selected position, while a new query
    // goes back to the first row. shownQuery_ starts without a value, so the first refresh counts
    // as new even for an empty query.
    if (query != shownQuery_) {
        shownQuery_ = query;
        selected_ = 0;
    }
    // setText() moves the cursor to the end and clears the undo history, so it is called only when
    // the texts differ, as after a paste with line breaks or when the model empties the query.
    if (field_->text() != query) field_->setText(query);
    field_->setPlaceholderText(placeholder());
    const PaletteResults found = results();
    rebuild(sections(found), found.isIndexing);
}

void CommandPalette::rebuild(const std::vector<Section>& sections, bool indexing) {
    const bool binary = model_.settings().useBinaryUnits;
    const auto scan = model_.activeScan();
    const Tarnwick::ScanTree* tree = scan && scan->tree ? scan->tree.get() : nullptr;

    // The old rows go at once, so that no click reaches a row of the previous state.
    for (QWidget* item : items_) delete item;
    items_.clear();
    rows_.clear();
    buttons_.clear();
    // The label was one of the items just deleted, so the pointer must not outlive them;
    // indexingLine() gives null until a new one is made.
    indexing_ = nullptr;

    if (indexing) {
        indexing_ = secondaryLabel(tr("Indexing names…"),
                                   Typography::sized(Typography::body(), indexingPoints, content_->logicalDpiY()),
                                   QMargins(inset, 8, inset, 8), indexingHeight, content_);
        indexing_->setObjectName(QStringLiteral("paletteIndexing"));
        items_.push_back(indexing_);
    }
    for (const Section& section : sections) {
        QLabel* header = secondaryLabel(section.title, Typography::caption(), QMargins(inset, 8, inset, 2), headerHeight, content_);
        header->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        items_.push_back(header);
        for (const Row& row : section.rows) {
            PaletteRowButton::Content shown;
            switch (row.kind) {
            case Row::Kind::command:
                shown = {symbol(row.command.symbol), row.command.title, shortcutText(row.command.shortcut), false, false};
                break;
            case Row::Kind::folder:
            case Row::Kind::file:
                // A node that the tree doesn't have leaves the content at its defaults, but the
                // row is still added, so that rows_, buttons_ and the index stay in step.
                if (tree != nullptr && row.node >= 0 && row.node < tree->nodeCount())
                    shown = {symbol(row.kind == Row::Kind::folder ? "folder" : "doc"), displayText(tree->fullPath(row.node)),
                             formatByteCount(tree->size(row.node).allocated, binary), true, true};
                break;
            case Row::Kind::setting: shown = {symbol("gearshape"), row.setting.title, {}, false, false}; break;
            }
            auto* button = new PaletteRowButton(std::move(shown), content_);
            const QString id = row.id();
            button->setObjectName(QStringLiteral("paletteRow-") + id);
            if (row.kind == Row::Kind::command) button->setEnabled(row.command.enabled(model_));
            // Counted over all sections, headers left out: after 3 commands, the first folder has
            // position 3.
            const size_t position = rows_.size();
            button->setSelected(static_cast<int>(position) == selected_);
            // The button holds its own copy of the row and runs it as a list of one. A click thus
            // depends on neither rows_ nor the selected index.
            connect(button, &QAbstractButton::clicked, this, [this, row] { run({row}, 0); });
            items_.push_back(button);
            rows_.push_back(row);
            buttons_.push_back(button);
        }
    }
    // A child made after its parent was shown stays hidden until it is shown itself.
    for (QWidget* item : items_) item->show();
    list_->setFixedHeight(listHeight(sections, indexing));
    card_->adjustSize();
    // Laid out now rather than on the next turn, so that the rows have their width when first drawn.
    if (QLayout* stack = card_->layout()) stack->activate();
    placeRows();
    placeCard();
    // Comes last because scrolling to the selected row needs the rows in their final places.
    select(selected_);
}

// The cache goes by name alone, so changeEvent() must empty it when the colours change. The
// reference stays valid while other symbols are added, since a map doesn't move its entries, but
// not after a clear.
const QPixmap& CommandPalette::symbol(const std::string& name) {
    auto found = symbols_.find(name);
    if (found == symbols_.end())
        found = symbols_.emplace(name, Icons::pixmap(name, PaletteRowButton::symbolSize, Theme(palette()).label(), devicePixelRatioF())).first;
    return found->second;
}

// Only the width is taken from the viewport; each item keeps its own height. With a header of 23
// and rows of 29, the tops are 0, 23, 52 and 81. The content gets the same bottom margin that
// listHeight() counts.
void CommandPalette::placeRows() {
    const int width = list_->viewport()->width();
    int top = 0;
    for (QWidget* item : items_) {
        item->setGeometry(0, top, width, item->height());
        top += item->height();
    }
    content_->resize(width, top + listBottom);
}

// Marks the button at this index and unmarks the others. An index outside the rows marks none and
// doesn't scroll; a row already in full view leaves the list where it is.
void CommandPalette::select(int index) {
    selected_ = index;
    for (size_t at = 0; at < buttons_.size(); ++at) buttons_[at]->setSelected(static_cast<int>(at) == index);
    if (index >= 0 && index < static_cast<int>(buttons_.size())) list_->ensureWidgetVisible(buttons_[static_cast<size_t>(index)], 0, 0);
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event) {
    // A scroll bar coming or going changes the rows' width.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) placeRows();
    // Everything but key presses in the field goes on to the base class, the viewport's resize
    // included, so the scroll area still gets it.
    if (watched != field_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int count = static_cast<int>(rows_.size());
    switch (static_cast<QKeyEvent*>(event)->key()) {
    // The selection stops at both ends instead of wrapping: with 5 rows, Down on index 4 stays at
    // 4. With none, the inner max turns -1 into 0, so the index never goes negative. Returning
    // true keeps the key from the field.
    case Qt::Key_Down: select(std::min(selected_ + 1, std::max(count - 1, 0))); return true;
    case Qt::Key_Up: select(std::max(selected_ - 1, 0)); return true;
    case Qt::Key_Escape: model_.closePalette(); return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

void CommandPalette::mousePressEvent(QMouseEvent* event) {
    // Only the backdrop gets here: the card and its rows take their own clicks.
    event->accept();
    model_.closePalette();
}

void CommandPalette::paintEvent(QPaintEvent*) {
    // Nearly clear, but painted, so that the whole window takes the backdrop's clicks.
    QPainter painter(this);
    // An alpha of 1 out of 255 can't be seen.
    painter.fillRect(rect(), QColor(0, 0, 0, 1));
}

void CommandPalette::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCard();
}

// Centred across, at a fixed distance from the top: an overlay 1000 wide puts the card at (1000 -
// 480) / 2 = 260. Below 480 the offset turns negative and the card is cut on both sides alike.
void CommandPalette::placeCard() { card_->move((width() - card_->width()) / 2, cardTop); }

} // namespace Sondrel
