/*
 * Shows a scanned tree as nested tiles and turns pointer and keys into callbacks. A relayout sends
 * a snapshot of tree, root and settings to the layout executor; finishLayout takes the result
 * back, and applyTiles installs tiles, image, overlays and accessible elements together. Painting
 * then only draws the ready image with the overlays on top. Input changes neither root nor
 * highlight by itself: it calls onZoom or onSelect, and the new state comes in through apply or
 * the setters. generation_ marks the latest request, pending_ counts those still in flight.
 */
#include "Sondrel/views/view/TreemapView.h"

#include <cmath>
#include <utility>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVariantAnimation>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/scanning/view/FrameTimeRecorder.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/views/view/TreemapAccessible.h"
#include "Sondrel/views/view/TreemapTooltip.h"
#include "Tarnwick/layout/SquarifiedLayout.h"

namespace Sondrel {

using Tarnwick::TreemapTile;

namespace {

// A view that is not shown is drawn for export, which asks for twice the pixels.
constexpr qreal unshownPixelRatio = 2;
constexpr double hoverRadius = 6;
constexpr qreal hoverAlpha = 0.1;
constexpr double ringWidth = 2;
constexpr int growMilliseconds = 250;
constexpr int fadeMilliseconds = 150;
constexpr std::chrono::milliseconds hoverRecording{500};
constexpr std::chrono::milliseconds zoomRecording{400};
const QPointF tooltipOffset(14, 16);
constexpr int tooltipGap = 8;

// False as well when there is no application object, so that a layout run without one counts as
// off the main thread.
bool onGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

QRectF rectOf(const TreemapTile& tile) { return {tile.rect.x, tile.rect.y, tile.rect.width, tile.rect.height}; }

double cornerRadius(const TreemapTile& tile) { return tile.depth == 0 ? 7 : 5; }

// A null widget gives false, since qobject_cast passes null through; callers may hand in the focus
// widget unchecked.
bool isTextInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

QRectF lerp(const QRectF& from, const QRectF& to, qreal t) {
    const auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
    return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()), mix(from.height(), to.height())};
}

} // namespace

TreemapView::TreemapView(Executor& layoutExecutor, Executor& guiExecutor, QWidget* parent)
    : QWidget(parent), layoutExecutor_(layoutExecutor), guiExecutor_(guiExecutor),
      referenceDate_(std::chrono::system_clock::now()) {
    setObjectName(QStringLiteral("treemap"));
    setAccessibleName(tr("Treemap"));
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // widget in every case, even while there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    TreemapAccessible::install();
    frameRecorder = FrameTimeRecorder::shared();

    zoomAnimation_ = new QVariantAnimation(this);
    zoomAnimation_->setStartValue(0.0);
    zoomAnimation_->setEndValue(1.0);
    connect(zoomAnimation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(zoomAnimation_, &QVariantAnimation::finished, this, [this] {
        // The old image is needed only under a running zoom; dropping it here frees a full-size
        // picture.
        previousImage_ = QImage();
        update();
    });
}

TreemapView::~TreemapView() = default;

// The order matters. Callbacks come first because later steps can already call onTiles. Units,
// date and colour mode precede the tree so that its layout uses them. The highlight follows the
// tree because a new tree clears it, and the root comes last because a new tree resets it to node
// 0.
void TreemapView::apply(const TreemapState& state, bool animate) {
    onHover = state.onHover;
    onZoom = state.onZoom;
    onSelect = state.onSelect;
    onQuickLook = state.onQuickLook;
    setTakesFocusWhenShown(state.takesFocus);
    onContextMenu = state.onContextMenu;
    onTiles = state.onTiles;
    setUseBinaryUnits(state.useBinaryUnits);
    setDuplicates(state.duplicates);
    setReferenceDate(state.referenceDate);
    setColorMode(state.colorMode);
    // Trees are compared by generation, not by pointer. A null tree in the state counts as a
    // change only while the view still holds one.
    if (state.tree ? !tree_ || tree_->generation() != state.tree->generation() : tree_ != nullptr) setTree(state.tree);
    setHighlighted(state.highlighted);
    setSizeMode(state.sizeMode);
    // After a new tree the root is already 0 and its layout requested, so a state with root 0 ends
    // here; another root makes a second request, which outdates the first.
    if (rootID_ && *rootID_ == state.root) return;
    zoomTo(state.root, animate);
}

void TreemapView::setTree(TreePointer tree) {
    tree_ = std::move(tree);
    reloadTree();
}

void TreemapView::setSizeMode(Tarnwick::SizeMode mode) {
    if (mode == sizeMode_) return;
    sizeMode_ = mode;
    relayout(std::nullopt, false);
}

void TreemapView::setColorMode(ColorMode mode) {
    if (mode == colorMode_) return;
    colorMode_ = mode;
    // Colours move no tile, so the present tiles are drawn again at once, without a layout.
    if (tree_) reapplyTiles();
}

void TreemapView::setHighlighted(std::optional<Node> node) {
    if (node == highlighted_) return;
    highlighted_ = node;
    updateOverlays();
}

// Nothing is redrawn: the set is read when the tooltip is next updated.
void TreemapView::setDuplicates(std::unordered_set<Node> nodes) {
    if (nodes != duplicates_) duplicates_ = std::move(nodes);
}

void TreemapView::setUseBinaryUnits(bool binary) {
    if (binary == useBinaryUnits_) return;
    useBinaryUnits_ = binary;
    relayout(std::nullopt, false);
}

void TreemapView::setReferenceDate(std::chrono::system_clock::time_point date) { referenceDate_ = date; }

void TreemapView::setTakesFocusWhenShown(bool takes) {
    // Only the change from off to on asks for the focus; apply passes the same flag repeatedly and
    // must not pull the focus back each time.
    const bool turnedOn = takes && !takesFocusWhenShown_;
    takesFocusWhenShown_ = takes;
    if (turnedOn) scheduleFocus();
}

void TreemapView::reloadTree() {
    // applyTiles sets this flag while it adopts the tree that its tiles belong to. Without the
    // early return, the tiles just installed would be cleared and another layout started.
    if (suppressRelayout_) return;
    // The tiles go before updateOverlays runs, so that no overlay is computed from nodes of the
    // former tree.
    tiles_.clear();
    if (highlighted_) {
        highlighted_.reset();
        updateOverlays();
    }
    rootID_ = tree_ ? std::optional<Node>(0) : std::nullopt;
    hoveredID_.reset();
    if (tooltip_ != nullptr) tooltip_->hide();
    relayout(std::nullopt, false);
}

qreal TreemapView::imageRatio() const { return isVisible() ? devicePixelRatioF() : unshownPixelRatio; }

TileRenderer::Settings TreemapView::renderSettings() const {
    return {colorMode_, sizeMode_, useBinaryUnits_, referenceDate_, Theme(palette()), font(), QSizeF(size()), imageRatio()};
}

void TreemapView::relayout(std::optional<QRectF> source, bool animate) {
    // Every request takes a number, the empty one included, so that a layout still in flight can
    // never bring back tiles (or a tree) that were cleared after it started.
    const uint64_t request = ++generation_;
    // Noted even when the request turns out empty; resizeEvent compares with it to avoid a second
    // layout for the same size.
    laidOutSize_ = size();
    if (!tree_ || !rootID_ || width() <= 0 || height() <= 0) {
        // Clears what is shown but leaves tree_ and rootID_ alone, because applyTiles adopts a
        // tree only when given one. A view that had no size yet can therefore lay out the same
        // tree once it is resized.
        applyTiles({}, nullptr, std::nullopt);
        return;
    }
    // Matched by the decrement in finishLayout, which also happens for outdated results.
    ++pending_;
    const Tarnwick::LayoutRect bounds{0, 0, static_cast<double>(width()), static_cast<double>(height())};
    runThenApply(
        layoutExecutor_, guiExecutor_, this,
        [tree = tree_, root = *rootID_, mode = sizeMode_, bounds, settings = renderSettings()]() {
            std::vector<TreemapTile> tiles = Tarnwick::SquarifiedLayout::tiles(*tree, root, mode, bounds, headerHeight,
                                                                               minHeaderWidth, minHeaderHeight);
            const bool ranOnMain = onGuiThread();
            QImage image = TileRenderer::render(tiles, tree.get(), settings);
            return LayoutResult{std::move(tiles), std::move(image), settings, ranOnMain};
        },
        [this, request, tree = tree_, root = *rootID_, source, animate](LayoutResult result) {
            finishLayout(request, std::move(result), tree, root, source, animate);
        });
}

// Takes in one finished layout, current or not. If requests 5 and 6 are both in flight, the result
// of 5 finds generation_ at 6 and only changes the counters; the result of 6 is installed.
void TreemapView::finishLayout(uint64_t request, LayoutResult result, const TreePointer& tree, Node root,
                               std::optional<QRectF> source, bool animate) {
    --pending_;
    ++(result.ranOnMain ? layoutsComputedOnMain_ : layoutsComputedOffMain_);
    if (request == generation_) {
        // Taken before applyTiles replaces image_, as the animation needs the picture that was on
        // screen until now.
        QImage before = animate ? image_ : QImage();
        applyTiles(std::move(result.tiles), tree, root, std::move(result.image), &result.settings);
        if (animate) animateZoom(source, std::move(before));
    }
    if (pending_ != 0) return;
    // The list is emptied before the promises finish: a continuation may call waitForLayout again,
    // and its promise then goes into the new list rather than the one being walked.
    std::vector<QPromise<void>> waiters = std::exchange(waiters_, {});
    for (QPromise<void>& waiter : waiters) waiter.finish();
}

// Installs a set of tiles with everything derived from it. Tiles and tree are settled first, since
// the image, overlays and elements below are computed from both. Without a prerendered image the
// drawing is done here, in the calling thread.
void TreemapView::applyTiles(std::vector<TreemapTile> tiles, TreePointer tree, std::optional<Node> root,
                             QImage prerendered, const TileRenderer::Settings* prerenderedWith) {
    tiles_ = std::move(tiles);
    if (tree && (!tree_ || tree_->generation() != tree->generation())) {
        suppressRelayout_ = true;
        setTree(std::move(tree));
        suppressRelayout_ = false;
        rootID_ = root;
    }
    if (onTiles) {
        std::unordered_set<Node> ids;
        ids.reserve(tiles_.size());
        for (const TreemapTile& tile : tiles_) ids.insert(tile.id);
        onTiles(ids);
    }
    TileRenderer::Settings settings = renderSettings();
    // The settings are gathered afresh because colour mode, palette or visibility may have changed
    // while the layout ran. The finished image is used only if these would give the same picture;
    // otherwise the tiles are drawn again.
    if (prerenderedWith != nullptr && !prerendered.isNull() && prerenderedWith->sameImageAs(settings)) {
        image_ = std::move(prerendered);
    } else {
        image_ = TileRenderer::render(tiles_, tree_.get(), settings);
    }
    imageSettings_ = std::move(settings);
    ++tileRenders_;
    updateOverlays();
    rebuildElements();
}

// Keeps the tree, size mode and units next to the rectangles, so that labels asked for later match
// these tiles even when a setter has changed the mode and its layout is still pending. The stamp
// grows with each rebuild so that older elements can be told apart. The event goes out last,
// because a tool may ask for the new elements straight away.
void TreemapView::rebuildElements() {
    elements_.clear();
    elementsTree_ = tree_;
    elementsSizeMode_ = sizeMode_;
    elementsBinary_ = useBinaryUnits_;
    ++elementsStamp_;
    if (tree_) {
        elements_.reserve(tiles_.size());
        for (const TreemapTile& tile : tiles_) elements_.push_back({tile.id, rectOf(tile)});
    }
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

QString TreemapView::elementLabel(std::size_t index) const {
    if (index >= elements_.size() || !elementsTree_) return {};
    return tileAccessibilityLabel(elements_[index].node, *elementsTree_, elementsSizeMode_, elementsBinary_);
}

// Builds a label from the name, the size and the share of the parent, the last left out for a node
// without one. A size of 1 in a parent of 8 is 12.5 percent and reads as 13; a parent of size 0
// gives 0 instead of a division by zero.
QString TreemapView::tileAccessibilityLabel(Node node, const Tarnwick::ScanTree& tree, Tarnwick::SizeMode mode,
                                            bool useBinaryUnits) {
    const uint64_t size = tree.sizeInMode(node, mode);
    const QString name = displayText(tree.rawName(node));
    const QString sizeText = formatByteCount(size, useBinaryUnits);
    const std::optional<Node> parent = tree.parent(node);
    if (!parent) return tr("%1, %2").arg(name, sizeText);
    const uint64_t parentSize = tree.sizeInMode(*parent, mode);
    // std::round takes halves away from zero.
    const double percent =
        parentSize == 0 ? 0 : std::round(static_cast<double>(size) / static_cast<double>(parentSize) * 100);
    // The texts go into one arg call, so that a file name containing "%2" is not taken for a
    // placeholder, as it would be with chained calls.
    return tr("%1, %2, %3% of %4")
        .arg(name, sizeText, QString::number(static_cast<qlonglong>(percent)), displayText(tree.rawName(*parent)));
}

// Needs a tree; callers check tree_ first. A package is a directory too but counts as a single
// item, so it is selected rather than zoomed into.
bool TreemapView::isPlainFolder(Node node) const {
    const Tarnwick::NodeFlags flags = tree_->flags(node);
    return flags.contains(Tarnwick::NodeFlags::directory) && !flags.contains(Tarnwick::NodeFlags::package);
}

bool TreemapView::activate(Node node) {
    if (!tree_) return false;
    // The caller may hold a node from an earlier layout, so it is acted on only while it still has
    // a tile. True means the tile was found, even if no callback is set.
    const bool shown = std::any_of(tiles_.begin(), tiles_.end(), [node](const TreemapTile& tile) { return tile.id == node; });
    if (!shown) return false;
    if (isPlainFolder(node)) {
        if (onZoom) onZoom(node);
    } else if (onSelect) {
        onSelect(node);
    }
    return true;
}

// Passes copies, so applyTiles can move them into the same members. The picture is renewed at once
// and without animation.
void TreemapView::reapplyTiles() { applyTiles(tiles_, tree_, rootID_); }

// Recomputes both overlays from the node ids, so it must run after any change to the tiles, the
// hovered node or the highlighted one. Both are drawn over the image and need no new rendering.
void TreemapView::updateOverlays() {
    hoverOverlay_.reset();
    if (hoveredID_) {
        for (const TreemapTile& tile : tiles_) {
            if (tile.id != *hoveredID_) continue;
            hoverOverlay_ = Overlay{rectOf(tile).adjusted(1, 1, -1, -1), hoverRadius};
            break;
        }
    }
    highlightRing_.reset();
    // The range check comes before parent is asked, as the highlighted number may not exist in
    // this tree. If node 42 and its parent 7 have no tile but the grandparent 3 has, the ring goes
    // around 3. With no such ancestor among the tiles there is no ring.
    if (highlighted_ && tree_ && *highlighted_ >= 0 && *highlighted_ < tree_->nodeCount()) {
        // A node too small or too deep for a tile of its own is marked at the nearest ancestor that has one.
        for (std::optional<Node> node = highlighted_; node && !highlightRing_; node = tree_->parent(*node)) {
            for (auto tile = tiles_.rbegin(); tile != tiles_.rend(); ++tile) {
                if (tile->id != *node) continue;
                highlightRing_ = Overlay{rectOf(*tile).adjusted(1, 1, -1, -1), cornerRadius(*tile)};
                break;
            }
        }
    }
    update();
}

// The future is ready at once when nothing is in flight, otherwise when pending_ falls to zero,
// outdated layouts included. If the view is destroyed before that, Qt cancels the future as its
// promise goes away.
QFuture<void> TreemapView::waitForLayout() {
    if (pending_ == 0) return QtFuture::makeReadyFuture();
    QPromise<void> promise;
    promise.start();
    QFuture<void> future = promise.future();
    waiters_.push_back(std::move(promise));
    return future;
}

void TreemapView::zoomTo(Node node, bool animated) {
    // The starting rectangle has to be read from the present tiles, before the layout replaces
    // them. A node without a tile, such as a folder further up, leaves it empty, and animateZoom
    // then fades instead of growing.
    std::optional<QRectF> source;
    if (animated) {
        for (const TreemapTile& tile : tiles_) {
            if (tile.id != node) continue;
            source = rectOf(tile);
            break;
        }
    }
    rootID_ = node;
    hoveredID_.reset();
    if (tooltip_ != nullptr) tooltip_->hide();
    relayout(source, animated);
}

// Called after the new image is in place: image_ is what comes in, `previous` what it covers.
// Fades when there is no starting rectangle or when reduceMotion asks for it.
void TreemapView::animateZoom(std::optional<QRectF> source, QImage previous) {
    if (frameRecorder) frameRecorder->start(this, zoomRecording);
    zoomAnimation_->stop();
    const bool fade = !source || (reduceMotion && reduceMotion());
    if (!fade && (width() <= 0 || height() <= 0)) return;
    lastZoomEffect_ = fade ? ZoomEffect::fade : ZoomEffect::grow;
    zoomSource_ = fade ? std::nullopt : source;
    previousImage_ = std::move(previous);
    if (fade) {
        zoomAnimation_->setDuration(fadeMilliseconds);
        zoomAnimation_->setEasingCurve(QEasingCurve::Linear);
    } else {
        QEasingCurve easeOut(QEasingCurve::BezierSpline);
        // Starts fast and slows down towards the end.
        easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        zoomAnimation_->setDuration(growMilliseconds);
        zoomAnimation_->setEasingCurve(easeOut);
    }
    zoomAnimation_->start();
}

void TreemapView::paintZoom(QPainter& painter) {
    const qreal t = zoomAnimation_->currentValue().toReal();
    const QRectF bounds(rect());
    if (!previousImage_.isNull()) painter.drawImage(bounds, previousImage_);
    if (lastZoomEffect_ == ZoomEffect::grow && zoomSource_) {
        // Halfway, a source at (100, 50) of 200 by 100 in a view of 800 by 600 is drawn at (50,
        // 25) with 500 by 350.
        painter.drawImage(lerp(*zoomSource_, bounds, t), image_);
        return;
    }
    painter.setOpacity(t);
    painter.drawImage(bounds, image_);
    // The overlays are drawn later with the same painter and would otherwise be faded too.
    painter.setOpacity(1);
}

// Finds the deepest tile under the point, so that a tile inside a folder wins over the folder.
// Left and top edges belong to a tile, right and bottom ones do not: at x 100, between tiles 0 to
// 100 and 100 to 200, the second is found. The pointer leads into tiles_ and holds only until the
// tiles are replaced.
const TreemapTile* TreemapView::tileAt(QPointF point) const {
    const TreemapTile* found = nullptr;
    for (const TreemapTile& tile : tiles_) {
        if (point.x() < tile.rect.x || point.x() >= tile.rect.maxX() || point.y() < tile.rect.y ||
            point.y() >= tile.rect.maxY())
            continue;
        if (found == nullptr || tile.depth > found->depth) found = &tile;
    }
    return found;
}

void TreemapView::hover(QPointF point) {
    const TreemapTile* tile = tileAt(point);
    const std::optional<Node> node = tile != nullptr ? std::optional<Node>(tile->id) : std::nullopt;
    // Moves within one tile stop here, so onHover reports changes only; the tooltip below still
    // follows each move.
    if (node != hoveredID_) {
        hoveredID_ = node;
        if (onHover) onHover(node);
        updateOverlays();
        if (node && frameRecorder) frameRecorder->start(this, hoverRecording);
    }
    updateTooltip(point);
}

void TreemapView::updateTooltip(QPointF point) {
    if (!hoveredID_ || !tree_) {
        if (tooltip_ != nullptr) tooltip_->hide();
        return;
    }
    if (tooltip_ == nullptr) tooltip_ = new TreemapTooltip(this);
    // The content is set before the size is read, because the panel fits itself to its texts and
    // the placement depends on the result.
    tooltip_->setContent(TreemapTooltipContent::make(*hoveredID_, *tree_, useBinaryUnits_, duplicates_.contains(*hoveredID_)));
    const QSize size = tooltip_->size();
    tooltip_->setGeometry(QRect(tooltipOrigin(point, size, this->size()), size));
    tooltip_->show();
    tooltip_->raise();
}

// Puts the panel right of and below the pointer, each axis on its own, and flips it where it would
// overrun. With width 200 in a view of 800, x 100 gives 114; x 700 would end at 914, so it becomes
// 700 - 200 - 8 = 492. A negative result is held at 0, so a panel that fits on neither side may
// cover the pointer.
QPoint TreemapView::tooltipOrigin(QPointF point, QSize size, QSize bounds) {
    const auto axis = [](qreal p, int extent, int limit, qreal offset) {
        qreal origin = p + offset;
        if (origin + extent > limit) origin = p - extent - tooltipGap;
        return static_cast<int>(std::floor(std::max<qreal>(origin, 0)));
    };
    return {axis(point.x(), size.width(), bounds.width(), tooltipOffset.x()),
            axis(point.y(), size.height(), bounds.height(), tooltipOffset.y())};
}

void TreemapView::click(QPointF point) {
    const TreemapTile* tile = tileAt(point);
    if (tile == nullptr || !tree_) return;
    if (isPlainFolder(tile->id)) {
        if (onZoom) onZoom(tile->id);
    } else if (onSelect) {
        onSelect(tile->id);
    }
}

QMenu* TreemapView::contextMenu(QPointF point) {
    const TreemapTile* tile = tileAt(point);
    if (tile == nullptr || !onContextMenu) return nullptr;
    return onContextMenu(tile->id);
}

// Keys move among the outermost tiles only. When the highlighted node is not one of them, an arrow
// selects the first such tile and open does nothing. The move is only reported to onSelect;
// highlighted_ changes when setHighlighted is called.
void TreemapView::moveSelection(TreemapMove move) {
    std::vector<TreemapTile> candidates;
    for (const TreemapTile& tile : tiles_)
        if (tile.depth == 0) candidates.push_back(tile);
    const bool highlightedIsCandidate =
        highlighted_ && std::any_of(candidates.begin(), candidates.end(),
                                    [this](const TreemapTile& tile) { return tile.id == *highlighted_; });
    if (highlightedIsCandidate) {
        if (move == TreemapMove::open) {
            if (tree_ && isPlainFolder(*highlighted_) && onZoom) onZoom(*highlighted_);
            return;
        }
        if (const std::optional<Node> next = neighbour(*highlighted_, move, candidates); next && onSelect) onSelect(*next);
        return;
    }
    if (move == TreemapMove::open || candidates.empty()) return;
    if (onSelect) onSelect(candidates.front().id);
}

// Picks the nearest tile in the given direction by comparing centres, or none if nothing lies that
// way or the node is not among the candidates.
std::optional<TreemapView::Node> TreemapView::neighbour(Node node, TreemapMove move, std::span<const TreemapTile> candidates) {
    const auto from = std::find_if(candidates.begin(), candidates.end(), [node](const TreemapTile& t) { return t.id == node; });
    if (from == candidates.end()) return std::nullopt;
    const QPointF centre = rectOf(*from).center();
    std::optional<Node> best;
    double bestScore = 0;
    for (const TreemapTile& candidate : candidates) {
        if (&candidate == &*from) continue;
        const QPointF delta = rectOf(candidate).center() - centre;
        double ahead = 0, across = 0;
        switch (move) {
        case TreemapMove::right: ahead = delta.x(); across = delta.y(); break;
        case TreemapMove::left: ahead = -delta.x(); across = delta.y(); break;
        case TreemapMove::up: ahead = -delta.y(); across = delta.x(); break;
        case TreemapMove::down: ahead = delta.y(); across = delta.x(); break;
        case TreemapMove::open: return std::nullopt;
        }
        // Leaves out tiles behind or level with the start; the half unit absorbs rounding between
        // centres that should line up.
        if (!(ahead > 0.5)) continue;
        // Sideways distance counts double, so that straight ahead is preferred: 100 ahead and 0
        // across scores 100 and beats 40 ahead and 50 across, which scores 140. On a tie the
        // earlier candidate stays.
        const double score = ahead + 2 * std::abs(across);
        if (!best || score < bestScore) {
            best = candidate.id;
            bestScore = score;
        }
    }
    return best;
}

void TreemapView::scheduleFocus() {
    // Waits for the event loop, so that showing the window has run its course. Visibility and the
    // flag are tested only then, as both may have changed, and a text field in use keeps the
    // focus.
    QTimer::singleShot(0, this, [view = QPointer<TreemapView>(this)] {
        if (!view || !view->isVisible() || !view->takesFocusWhenShown_) return;
        if (isTextInput(QApplication::focusWidget())) return;
        view->setFocus(Qt::OtherFocusReason);
    });
}

void TreemapView::mouseMoveEvent(QMouseEvent* event) {
    hover(event->position());
    QWidget::mouseMoveEvent(event);
}

void TreemapView::leaveEvent(QEvent* event) {
    // Tiles start at (0, 0), so this point hits none: the hover is cleared and reported, and the
    // tooltip hides.
    hover(QPointF(-1, -1));
    QWidget::leaveEvent(event);
}

void TreemapView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void TreemapView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the pair has acted; the release that ends the pair must not act again.
    ignoreNextRelease_ = true;
    QWidget::mouseDoubleClickEvent(event);
}

void TreemapView::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is read and cleared before the button is looked at, so a release of another button
    // uses it up as well.
    if (std::exchange(ignoreNextRelease_, false) || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    click(event->position());
}

void TreemapView::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = contextMenu(event->pos())) menu->popup(event->globalPos());
}

void TreemapView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Only the four named modifiers are tested; the keypad bit, for one, does not stop the key.
    // The key counts as handled even without a callback.
    if (event->key() == Qt::Key_Space && (modifiers & held) == 0) {
        if (onQuickLook) onQuickLook();
        return;
    }
    // On macOS Qt reports the Command key as this modifier. Other combinations go to the base
    // class, which ignores them and so lets a parent widget have them.
    if (modifiers & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Down) moveSelection(TreemapMove::open);
        else QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: moveSelection(TreemapMove::left); return;
    case Qt::Key_Right: moveSelection(TreemapMove::right); return;
    case Qt::Key_Up: moveSelection(TreemapMove::up); return;
    case Qt::Key_Down: moveSelection(TreemapMove::down); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: moveSelection(TreemapMove::open); return;
    default: QWidget::keyPressEvent(event);
    }
}

void TreemapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) painter.fillRect(rect(), palette().window());
    else if (zoomAnimation_->state() == QAbstractAnimation::Running) paintZoom(painter);
    else painter.drawImage(QRectF(rect()), image_);
    if (!hoverOverlay_ && !highlightRing_) return;
    painter.setRenderHint(QPainter::Antialiasing);
    if (hoverOverlay_) {
        QColor fill(Qt::white);
        fill.setAlphaF(hoverAlpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(hoverOverlay_->rect, hoverOverlay_->radius, hoverOverlay_->radius);
    }
    if (highlightRing_) {
        // The ring lies inside its rectangle, like a border.
        const double half = ringWidth / 2;
        painter.setPen(QPen(Theme(palette()).label(), ringWidth));
        painter.setBrush(Qt::NoBrush);
        // Half the pen lies outside its path, so the path moves in by 1 and a corner of 7 becomes
        // 6, which keeps the outer edge at 7.
        const double radius = std::max(highlightRing_->radius - half, 0.0);
        painter.drawRoundedRect(highlightRing_->rect.adjusted(half, half, -half, -half), radius, radius);
    }
}

void TreemapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (size() != laidOutSize_) relayout(std::nullopt, false);
}

void TreemapView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    const bool appearance = event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    // Both events come for one change; the tiles are drawn again only when the drawing would differ.
    if (appearance && tree_ && !renderSettings().sameImageAs(imageSettings_)) reapplyTiles();
}

void TreemapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (takesFocusWhenShown_) scheduleFocus();
    // Images made while hidden use the export ratio and may not suit the screen. With a layout in
    // flight nothing is done here, since applyTiles compares the settings when the result arrives.
    if (tree_ && pending_ == 0 && !renderSettings().sameImageAs(imageSettings_)) reapplyTiles();
}

} // namespace Sondrel
