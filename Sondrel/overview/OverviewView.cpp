#include "Sondrel/overview/OverviewView.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Sondrel/insights/DisplayText.h"
#include "Sondrel/model/ByteCountFormat.h"
#include "Sondrel/overview/AgoText.h"
#include "Sondrel/scanning/FlowLayout.h"
#include "Sondrel/scanning/UnreadableBanner.h"
#include "Sondrel/shell/Icons.h"
#include "Sondrel/shell/InsightTitle.h"
#include "Sondrel/shell/StorageBar.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"

namespace Sondrel {

namespace {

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
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                             .arg(QString::fromLatin1(name), fill.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    auto* symbol = new QLabel(frame);
    symbol->setPixmap(Icons::pixmap("exclamationmark.triangle", 14, theme.tagReview(), frame->devicePixelRatioF()));
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* label = plainLabel(text, fontOf(12), theme.label(), frame);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return frame;
}

// A rounded tile with a symbol in its middle.
QLabel* symbolTile(std::string_view symbol, const QColor& tint, int size, QWidget* parent) {
    const double ratio = parent->devicePixelRatioF();
    QPixmap tile(QSize(size, size) * ratio);
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, size, size), size * 0.25, size * 0.25);
        painter.fillPath(shape, tint);
        const int inner = size / 2;
        const Theme theme(parent->palette());
        painter.drawPixmap((size - inner) / 2, (size - inner) / 2,
                           Icons::pixmap(symbol, inner, theme.label(), ratio));
    }
    auto* label = new QLabel(parent);
    label->setPixmap(tile);
    label->setFixedSize(size, size);
    return label;
}

// A rounded card painted behind its children that reports a click anywhere on it.
class CardFrame : public QFrame {
public:
    CardFrame(std::function<void()> onClick, QWidget* parent) : QFrame(parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Theme theme(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(shape, theme.card());
        painter.setPen(QPen(theme.separator(), 1));
        painter.drawPath(shape);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
};

// One insight card: tile, title, figure, explanation, chips and the optional action button.
QWidget* insightCard(const InsightCardModel& card, const std::function<QString(uint64_t)>& format,
                     std::function<void()> open, std::function<void()> onAction, QWidget* parent) {
    const Theme theme(parent->palette());
    auto* frame = new CardFrame(std::move(open), parent);
    frame->setObjectName(QStringLiteral("card-") + QString::fromUtf8(rawValue(card.id)));
    frame->setAccessibleName(insightTitle(card.id));
    frame->setMinimumWidth(OverviewView::cardMinimumWidth);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(symbolTile(insightSymbol(card.id), theme.named(insightTint(card.id)), 30, frame));
    auto* title = plainLabel(insightTitle(card.id), Typography::heading(), theme.label(), frame);
    title->setWordWrap(true);
    top->addWidget(title, 1);
    column->addLayout(top);
    // The badge has a line of its own: beside the title it would squeeze both in a narrow card.
    if (card.badge) {
        const bool safe = *card.badge == Tarnwick::ClutterLabel::safeToRebuild;
        auto* badge = plainLabel(safe ? OverviewView::tr("Safe to rebuild") : OverviewView::tr("Review first"),
                                 Typography::caption(), safe ? theme.tagSafe() : theme.tagReview(), frame);
        badge->setObjectName(QStringLiteral("card-") + QString::fromUtf8(rawValue(card.id)) + QStringLiteral("-badge"));
        column->addWidget(badge);
    }

    const QString figure = card.valueText ? *card.valueText : card.total ? format(*card.total) : QStringLiteral("—");
    column->addWidget(plainLabel(figure, fontOf(22, QFont::Bold), card.valueText ? theme.secondary() : theme.label(),
                                 frame));
    auto* subtitle = plainLabel(card.subtitle.translated(), fontOf(12), theme.secondary(), frame);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    if (!card.chips.isEmpty()) {
        auto* chips = new FlowLayout(6, 4);
        for (const QString& chip : card.chips) {
            auto* label = plainLabel(displayText(chip.toStdString()), Typography::caption(), theme.secondary(), frame);
            label->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px; padding: 1px 5px;")
                                     .arg(theme.field().name(QColor::HexArgb)));
            chips->addWidget(label);
        }
        column->addLayout(chips);
    }
    if (card.action && onAction) {
        auto* action = new QPushButton(*card.action, frame);
        action->setObjectName(QStringLiteral("card-") + QString::fromUtf8(rawValue(card.id)) + QStringLiteral("-action"));
        QObject::connect(action, &QPushButton::clicked, frame, [onAction = std::move(onAction)] { onAction(); });
        column->addWidget(action, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return frame;
}

// The strip of cloud locations and the Photos estimate, each entry opening its screen.
QWidget* cloudStrip(const std::vector<Tarnwick::CloudSummary>& cloud, const std::optional<PhotosEstimate>& photos,
                    const std::function<QString(uint64_t)>& format, const std::function<void(const Destination&)>& open,
                    const PlatformWording& wording, QWidget* parent) {
    const Theme theme(parent->palette());
    auto* frame = new CardFrame({}, parent);
    frame->setCursor(Qt::ArrowCursor);
    frame->setObjectName("cloudStrip");
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(18);
    QColor tint = theme.tagCloud();
    tint.setAlphaF(0.45f);
    row->addWidget(symbolTile("icloud", tint, 40, frame), 0, Qt::AlignVCenter);
    auto* entries = new FlowLayout(26, 10);
    const auto addEntry = [&](const QString& name, const QString& title, const QString& detail, Destination target) {
        auto* button = new QToolButton(frame);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(title);
        auto* lines = new QVBoxLayout(button);
        lines->setContentsMargins(2, 2, 2, 2);
        lines->setSpacing(1);
        auto* first = plainLabel(title, fontOf(15, QFont::DemiBold), theme.label(), button);
        auto* second = plainLabel(detail, fontOf(11), theme.secondary(), button);
        first->setAttribute(Qt::WA_TransparentForMouseEvents);
        second->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(first);
        lines->addWidget(second);
        button->setMinimumSize(lines->sizeHint());
        QObject::connect(button, &QToolButton::clicked, button, [open, target] {
            if (open) open(target);
        });
        entries->addWidget(button);
    };
    for (const Tarnwick::CloudSummary& summary : cloud)
        addEntry(QStringLiteral("cloudStrip-") + displayText(summary.location.path),
                 displayText(summary.location.displayName) + QStringLiteral(" · ") + format(summary.total.logical),
                 OverviewView::tr("%1 on %2").arg(format(summary.onThisMac.allocated), wording.thisComputer),
                 Destination::cloud(summary.location));
    if (photos)
        addEntry(QStringLiteral("cloudStrip-photos"), OverviewView::tr("Photos library · ≈%1").arg(format(photos->total)),
                 photos->detail, Destination::photos());
    row->addLayout(entries, 1);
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
    timer_->setInterval(refreshSeconds * 1000);
    connect(timer_, &QTimer::timeout, this, &OverviewView::refreshAgo);
    refresh();
}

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

bool OverviewView::isRefreshing() const { return timer_->isActive(); }

void OverviewView::refreshAgo() {
    if (!model_ || !actions_.clock) return;
    const double seconds = std::chrono::duration<double>(actions_.clock() - model_->scannedAt).count();
    model_->setScannedAgo(agoText(seconds));
}

QString OverviewView::format(uint64_t bytes) const { return formatByteCount(bytes, model_ && model_->binary); }

bool OverviewView::cardsFitInOneRow(int count, int width) {
    if (count <= 1) return true;
    return static_cast<int64_t>(count) * cardMinimumWidth + static_cast<int64_t>(count - 1) * cardSpacing <= width;
}

void OverviewView::refresh() {
    const Theme theme(palette());
    auto* content = new QWidget;
    content->setObjectName("overviewContent");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(26, 14, 26, 22);
    column->setSpacing(0);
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
    bar->setFormat([binary](uint64_t bytes) { return formatByteCount(bytes, binary); });
    column->addWidget(bar);
    if (model.overflowNote) {
        column->addSpacing(6);
        auto* overflow = plainLabel(*model.overflowNote, fontOf(12), theme.secondary(), content, "overflowNote");
        overflow->setWordWrap(true);
        column->addWidget(overflow);
    }
    if (!std::holds_alternative<OverviewViewModel::None>(model.headline)) {
        column->addSpacing(22);
        column->addWidget(makeHeadline(content));
    }
    column->addSpacing(14);
    column->addWidget(makeCards(content));
    column->addStretch(1);

    connect(model_, &OverviewViewModel::scannedAgoChanged, this, [this] {
        if (sizeLine_ && model_) {
            sizeLine_->setText(model_->sizeLine());
            sizeLine_->setAccessibleName(sizeLine_->text());
        }
    });
    setWidget(content);
    arrangeCards();
}

QWidget* OverviewView::makeHeaderRow(QWidget* parent) {
    const Theme theme(palette());
    OverviewViewModel& model = *model_;
    auto* header = new QWidget(parent);
    header->setObjectName("overviewHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(symbolTile(model.isFolderScan ? "folder" : "internaldrive", theme.field(), 44, header));

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(elidedLabel(displayText(model.driveName), fontOf(17, QFont::DemiBold), theme.label(), header,
                                 "overview.ready"));
    sizeLine_ = elidedLabel(model.sizeLine(), fontOf(12), theme.secondary(), header, "overview.sizeLine");
    names->addWidget(sizeLine_);
    row->addLayout(names, 1);
    row->addSpacing(8);

    if (actions_.onScanFolder) {
        auto* scanFolder = new QPushButton(tr("Scan Folder…"), header);
        scanFolder->setObjectName("scanFolder");
        scanFolder->setToolTip(tr("Scans one folder instead of the whole drive."));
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
            connect(action, &QAction::triggered, this, [this, root = choice.root] {
                if (actions_.onPick) actions_.onPick(root);
            });
        }
        picker->setMenu(menu);
        row->addWidget(picker);
    }
    headerRow_ = header;
    header->installEventFilter(this);
    return header;
}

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
        headline->setText(around.value(0).toHtmlEscaped() + amount + around.value(1).toHtmlEscaped());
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
    cardGrid_->setSpacing(cardSpacing);
    const auto formatter = [binary = model.binary](uint64_t bytes) { return formatByteCount(bytes, binary); };
    for (const InsightCardModel& card : model.cards) {
        const Destination target = Destination::insight(card.id);
        std::function<void()> onAction;
        if (card.id == InsightKind::duplicates && actions_.onCheckDuplicates) onAction = actions_.onCheckDuplicates;
        cards_.push_back(insightCard(
            card, formatter,
            [this, target] {
                if (actions_.open) actions_.open(target);
            },
            onAction, grid));
    }
    column->addWidget(grid);
    if (model.photos || !model.cloud.empty())
        column->addWidget(cloudStrip(model.cloud, model.photos, formatter, actions_.open, wording_, section));
    return section;
}

void OverviewView::arrangeCards() {
    if (!cardGrid_) return;
    const int available = viewport()->width() - 52;
    const bool oneRow = cardsFitInOneRow(static_cast<int>(cards_.size()), available);
    if (oneRow == cardsInOneRow_ && cardGrid_->count() == static_cast<int>(cards_.size()) && !cards_.empty()) return;
    cardsInOneRow_ = oneRow;
    for (QWidget* card : cards_) cardGrid_->removeWidget(card);
    for (int column = 0; column < cardGrid_->columnCount(); ++column) cardGrid_->setColumnStretch(column, 0);
    const int count = static_cast<int>(cards_.size());
    for (int index = 0; index < count; ++index) {
        if (oneRow) {
            cardGrid_->addWidget(cards_[index], 0, index, Qt::AlignTop);
        } else {
            const bool alone = index == count - 1 && index % 2 == 0;
            cardGrid_->addWidget(cards_[index], index / 2, index % 2, 1, alone ? 2 : 1, Qt::AlignTop);
        }
    }
    const int columns = oneRow ? count : 2;
    for (int column = 0; column < columns; ++column) cardGrid_->setColumnStretch(column, 1);
}

void OverviewView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    refreshAgo();
    timer_->start();
}

void OverviewView::hideEvent(QHideEvent* event) {
    timer_->stop();
    QScrollArea::hideEvent(event);
}

void OverviewView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    arrangeCards();
}

bool OverviewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == headerRow_ && event->type() == QEvent::Paint && !drawn_) {
        drawn_ = true;
        if (actions_.onDrawn) QTimer::singleShot(0, this, [this] {
                if (actions_.onDrawn) actions_.onDrawn();
            });
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace Sondrel
