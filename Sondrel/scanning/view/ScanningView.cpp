/*
 * Builds the screen of a running scan and fills it from the view model: amounts and progress at
 * the top, then counters and the current path, the live map, and a row of cards for the biggest
 * finds. The constructor creates the widgets first and then hands refresh() to an ObservedRefresh,
 * because refresh() writes to nearly all of them. Each refresh reads the model afresh and passes
 * the values on, while the map, the bar and the cards skip work when nothing they show has
 * changed. The pause, resume and cancel buttons go the other way, straight to the model's
 * controls. They can exist twice, in the title row and in a toolbar.
 */
#include "Sondrel/scanning/view/ScanningView.h"

#include <cmath>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/shell/kit/ScreenTitle.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/scanning/view/FlowLayout.h"
#include "Sondrel/scanning/view/FrameTimeRecorder.h"
#include "Sondrel/scanning/view/ScanProgressBar.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/style/PlainLabel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// `digits` is set for the byte total, the estimate, the counter values and the card titles, which
// are the texts made mainly of figures.
QFont sized(double points, QFont::Weight weight = QFont::Normal, bool digits = false) {
    return digits ? Typography::systemFigures(points, weight) : Typography::system(points, weight);
}

// Plain text is set explicitly because a QLabel otherwise guesses the format, and a file name that
// looks like markup would be rendered as rich text.
QLabel* label(QWidget* parent, const QFont& font, bool secondary) {
    auto* made = new QLabel(parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(font);
    if (secondary) followSecondaryColour(made);
    return made;
}

// A one-line text elided in the middle to the width it is given, so both ends of a path stay visible.
class MiddleElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The text is cut with the font and width of this moment, so the font should be set before the
    // text. A later resize cuts it again.
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(plainTipText(text));
        elide();
    }
    // Both hints ask for no width, so a long path can't force the window wider. It also keeps the
    // elided text from feeding back into the layout that decided its width.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    // Cuts from full_ and not from the text shown, so a label that grows gets its hidden middle
    // back.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(QFontMetricsF(font()).elidedText(full_, Qt::ElideMiddle, width())); }
    QString full_;
};

// One of the biggest finds: its size over its name, on a rounded card.
class FindCardView : public QWidget {
public:
    FindCardView(const FindCard& card, QWidget* parent) : QWidget(parent) {
        setObjectName("findCard");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(11, 8, 11, 8);
        layout->setSpacing(1);
        title_ = label(this, sized(15, QFont::DemiBold, true), false);
        detail_ = new MiddleElidedLabel(this);
        detail_->setTextFormat(Qt::PlainText);
        detail_->setFont(sized(11));
        followSecondaryColour(detail_);
        layout->addWidget(title_);
        layout->addWidget(detail_);
        // With the width hint ignored and the equal stretch given in refreshFinds(), the cards
        // share the row evenly however long their texts are.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Qt no longer clears the ground under the card, so paintCard() has to cover each pixel,
        // including those outside the rounded corners.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCard(card);
    }

    // Also used to reuse a card for another find, so whatever depends on the find must be set here
    // and not in the constructor.
    void setCard(const FindCard& card) {
        title_->setText(card.title);
        detail_->setFullText(card.detail);
        setAccessibleName(card.title + ", " + card.detail);
    }

protected:
    // The card is drawn on the window's own ground, which it paints itself, so that the drawn card can
    // be kept and copied: tracing its outline hands a blend that many spans long to the painter's
    // thread pool, and the texts above it change with nearly every progress value.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QTransform& device = painter.deviceTransform();
        // The kept image has one pixel per point, so it may be copied only when the painter does
        // no more than shift by whole pixels. A shift of 10.5, or a display scale of 150 %, takes
        // the direct path below, which stays sharp.
        const bool wholePixels = device.type() <= QTransform::TxTranslate && device.dx() == std::trunc(device.dx()) &&
                                 device.dy() == std::trunc(device.dy());
        if (!wholePixels) {
            paintCard(painter);
            return;
        }
        // The texts are child labels and not part of the image, so a new title or detail leaves it
        // valid. Only size and palette matter.
        if (drawn_.size() != size() || drawnPalette_ != palette()) {
            drawn_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            QPainter onto(&drawn_);
            paintCard(onto);
            drawnPalette_ = palette();
        }
        painter.drawImage(QPoint(0, 0), drawn_);
    }

private:
    void paintCard(QPainter& painter) const {
        const Theme theme(palette());
        // Comes before the antialiased outline, whose edge pixels blend with this ground.
        painter.fillRect(rect(), palette().window());
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-point inset centres the 1-wide outline on whole pixels: on a card 100 wide the
        // path runs from 0.5 to 99.5, and the line covers exactly the first and the last pixel
        // column.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, theme.card());
        painter.setPen(QPen(theme.separator(), 1));
        painter.drawPath(shape);
    }

    QLabel* title_ = nullptr;
    MiddleElidedLabel* detail_ = nullptr;
    QImage drawn_;         // the card at its size, without its texts
    QPalette drawnPalette_; // the palette `drawn_` was drawn in
};

QToolButton* controlButton(QWidget* parent, const QString& title, const char* name) {
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setObjectName(name);
    button->setAccessibleName(title);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

// `model` may be null: the title is then empty, refresh() returns at once and the buttons do
// nothing.
ScanningView::ScanningView(ScanningViewModel* model, LivePreviewMap::Open onOpen, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("scanning");
    recordFrames_ = LaunchOptions::current().frameRecording;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The title with the scan's buttons at the right, while the view stands alone.
    titleRow_ = new QWidget(this);
    auto* top = new QHBoxLayout(titleRow_);
    top->setContentsMargins(14, 8, 14, 0);
    top->setSpacing(8);
    title_ = new ScreenTitle(model ? model->title() : QString(), titleRow_);
    top->addWidget(title_);
    top->addStretch(1);
    controls_ = makeControls(titleRow_);
    top->addWidget(controls_.pause);
    top->addWidget(controls_.resume);
    top->addWidget(controls_.cancel);
    column->addWidget(titleRow_);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(22, 14, 22, 10);
    header->setSpacing(8);
    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(12);
    bytes_ = label(this, sized(30, QFont::Bold, true), false);
    bytes_->setObjectName("scanBytes");
    used_ = label(this, sized(13), true);
    used_->setObjectName("scanUsed");
    estimate_ = label(this, sized(13, QFont::Normal, true), true);
    estimate_->setObjectName("scanEstimate");
    // Baseline alignment lets the 30-point total and the 13-point texts stand on one line.
    amounts->addWidget(bytes_, 0, Qt::AlignBaseline);
    amounts->addWidget(used_, 0, Qt::AlignBaseline);
    amounts->addStretch(1);
    amounts->addWidget(estimate_, 0, Qt::AlignBaseline);
    header->addLayout(amounts);
    bar_ = new ScanProgressBar(this);
    bar_->setObjectName("scanProgress");
    bar_->setAccessibleName(tr("Scan progress"));
    header->addWidget(bar_);
    counters_ = new QWidget(this);
    counters_->setObjectName("scanCounters");
    buildCounters(counters_);
    header->addWidget(counters_);
    auto* path = new MiddleElidedLabel(this);
    path->setTextFormat(Qt::PlainText);
    path->setFont(Typography::monospaced(11));
    followSecondaryColour(path);
    path->setObjectName("scanPath");
    // refresh() casts path_ back to MiddleElidedLabel, so nothing else may be stored here.
    path_ = path;
    header->addWidget(path_);
    column->addLayout(header);

    map_ = new LivePreviewMap(this);
    map_->setOnOpen(std::move(onOpen));
    auto* mapBox = new QVBoxLayout;
    mapBox->setContentsMargins(14, 4, 14, 0);
    mapBox->addWidget(map_);
    // The map's box is the only part of the column with a stretch, so spare height goes to the
    // map.
    column->addLayout(mapBox, 1);

    findsRow_ = new QWidget(this);
    findsRow_->setObjectName("scanFinds");
    findsLayout_ = new QHBoxLayout(findsRow_);
    findsLayout_->setContentsMargins(14, 10, 14, 12);
    findsLayout_->setSpacing(10);
    column->addWidget(findsRow_);

    // Stays last: the callback uses the labels, the bar, the map and the finds row made above. The
    // immediate refresh fills them, so the view doesn't start out blank.
    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    refresher_->refreshNow();
}

// Makes one independent set of buttons, owned by `parent`. It is called for the title row and
// again for the toolbar, and both sets act on the same model.
ScanningView::Controls ScanningView::makeControls(QWidget* parent) {
    Controls controls{controlButton(parent, tr("Pause"), "scanPause"), controlButton(parent, tr("Resume"), "scanResume"),
                      controlButton(parent, tr("Cancel"), "scanCancel")};
    // Each button reads the model's controls when pressed.
    connect(controls.pause, &QToolButton::clicked, this, [this] { if (model_) model_->controls().pause(); });
    connect(controls.resume, &QToolButton::clicked, this, [this] { if (model_) model_->controls().resume(); });
    connect(controls.cancel, &QToolButton::clicked, this, [this] { if (model_) model_->controls().cancel(); });
    return controls;
}

// Pause and resume take turns, while cancel is left as it is. The null checks let refresh() pass
// the toolbar's set even when toolbarWidgets() has not filled it.
void ScanningView::showControls(const Controls& controls, bool paused) const {
    if (controls.pause) controls.pause->setVisible(!paused);
    if (controls.resume) controls.resume->setVisible(paused);
}

QString ScanningView::screenTitle() const { return model_ ? model_->title() : QString(); }

// Moves the controls to a toolbar: the view's own title row is hidden so that title and buttons
// don't appear twice. The returned widgets have no parent, so the caller must place them somewhere
// that owns them.
QList<QWidget*> ScanningView::toolbarWidgets() {
    titleRow_->hide();
    auto* row = new QWidget;
    row->setObjectName("scanControls");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(6);
    toolbarControls_ = makeControls(row);
    layout->addWidget(toolbarControls_.pause);
    layout->addWidget(toolbarControls_.resume);
    layout->addWidget(toolbarControls_.cancel);
    // New buttons are all visible, so the pair is set right here and not left until the next
    // refresh.
    showControls(toolbarControls_, model_ && model_->isPaused());
    auto* spacer = new QWidget;
    // Takes up the free width and so pushes the buttons to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return {spacer, row};
}

void ScanningView::setReduceMotion(bool reduce) { map_->setReduceMotion(reduce); }

void ScanningView::refreshNow() { refresher_->refreshNow(); }

// Only exactly 1 takes the singular; 0 reads as plural, as in "0 files".
QString ScanningView::counterWord(int64_t count, const char* singular, const char* plural) {
    return count == 1 ? tr(singular) : tr(plural);
}

// Makes four pairs of number and word, left empty here. refresh() fills them by index, so the
// number of pairs must match its `counts` array.
void ScanningView::buildCounters(QWidget* parent) {
    auto* flow = new FlowLayout(22, 4, parent);
    const QFont number = sized(11.5, QFont::DemiBold, true);
    const QFont word = sized(11.5);
    for (int i = 0; i < 4; ++i) {
        auto* pair = new QWidget(parent);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        QLabel* count = label(pair, number, false);
        QLabel* text = label(pair, word, true);
        row->addWidget(count, 0, Qt::AlignVCenter);
        row->addWidget(text, 0, Qt::AlignVCenter);
        flow->addWidget(pair);
        counterLabels_.emplace_back(count, text);
    }
}

// Safe to run at any time after construction, as it depends on no earlier refresh. Without
// progress the counters and the path are hidden, the bar is busy and the map is emptied.
void ScanningView::refresh() {
    if (!model_) return;
    ScanningViewModel& model = *model_;
    const auto& progress = model.progress();
    const bool paused = model.isPaused();
    showControls(controls_, paused);
    showControls(toolbarControls_, paused);

    bytes_->setText(model.bytesText());
    used_->setVisible(model.usedBytes().has_value());
    if (model.usedBytes()) used_->setText(model.usedText(*model.usedBytes()));
    // Joining a list puts the dot only between two texts: with just one known it stands alone, and
    // with none the label is empty.
    QStringList estimate;
    if (auto percent = model.percentText()) estimate << *percent;
    if (auto remaining = model.remainingText()) estimate << *remaining;
    estimate_->setText(estimate.join(QString::fromUtf8(" \u00b7 ")));
    bar_->setFraction(progress ? progress->approximateFraction : std::nullopt);

    counters_->setVisible(progress.has_value());
    path_->setVisible(progress.has_value());
    if (progress) {
        const QLocale locale;
        // The order here is the order on screen, since entry i goes into label pair i.
        const std::array<std::pair<int64_t, QString>, 4> counts{{
            {progress->files, counterWord(progress->files, "file", "files")},
            {progress->folders, counterWord(progress->folders, "folder", "folders")},
            {int64_t(progress->filesPerSecond), tr("files/s")},
            {progress->unreadable, tr("unreadable")},
        }};
        for (std::size_t i = 0; i < counts.size(); ++i) {
            counterLabels_[i].first->setText(locale.toString(qlonglong(counts[i].first)));
            counterLabels_[i].second->setText(counts[i].second);
        }
        static_cast<MiddleElidedLabel*>(path_)->setFullText(displayText(progress->currentPath));
        // New digits can change the width of a pair and with it how the row wraps, so the layout
        // is asked to measure the counters again.
        counters_->updateGeometry();
    }

    // A new format redraws the whole map; it changes only with the units.
    const bool binary = model.useBinaryUnits();
    if (mapUnitsBinary_ != binary) {
        // The lambda holds its own copy of the flag, so the map can format sizes later without
        // reaching back to the model.
        map_->setFormat([binary](uint64_t bytes) { return formatByteCount(bytes, binary); });
        mapUnitsBinary_ = binary;
    }
    // Can be passed on each refresh: setItems() returns early when the items would be drawn the
    // same.
    map_->setItems(progress ? progress->preview.items : std::vector<Tarnwick::TreePreview::Item>{});
    refreshFinds(model.finds());
    if (recordFrames_ && progress) {
        if (FrameTimeRecorder* recorder = FrameTimeRecorder::shared()) recorder->start(this, std::chrono::milliseconds(500));
    }
}

// Keeps one card in the layout per entry of shownFinds_, in the same order. Both the reuse of
// cards by index and the cast to FindCardView rest on that, so nothing else may be added to this
// layout.
void ScanningView::refreshFinds(const std::vector<FindCard>& finds) {
    if (finds != shownFinds_) {
        // The cards are kept while their number stays: their texts change with nearly every value, and a
        // new widget costs a layout pass and a round trip to the display server.
        if (finds.size() == shownFinds_.size()) {
            for (std::size_t i = 0; i < finds.size(); ++i)
                static_cast<FindCardView*>(findsLayout_->itemAt(int(i))->widget())->setCard(finds[i]);
        } else {
            // Added to a hidden row, the cards are shown with it, in one round trip instead of one each.
            findsRow_->hide();
            // takeAt() hands over the layout item, and deleting that item does not delete its
            // widget. The widget goes first because it is reached through the item.
            while (QLayoutItem* item = findsLayout_->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const FindCard& card : finds) findsLayout_->addWidget(new FindCardView(card, findsRow_), 1);
        }
        shownFinds_ = finds;
    }
    // Outside the comparison because a rebuild has hidden the row, and because an empty list equal
    // to the one shown must still hide it.
    findsRow_->setVisible(!finds.empty());
}

} // namespace Sondrel
