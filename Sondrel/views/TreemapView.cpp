/*
 * Keeps a treemap on screen by separating slow work from painting. A change of tree, root, size or
 * units starts a numbered request that lays out and renders on one executor and returns through
 * the other, where just the newest result is applied. Changes of colour or palette redraw the
 * existing tiles directly. Painting then copies the finished image and adds the hover and
 * highlight shapes, which are worked out separately so that moving the pointer never redraws
 * tiles. Apart from the layout work itself, which uses captured values, the code expects to run on
 * the GUI thread.
 */
#include "Sondrel/views/TreemapView.h"

#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QThread>

#include "Sondrel/shell/Theme.h"
#include "Tarnwick/layout/SquarifiedLayout.h"

namespace Sondrel {

using Tarnwick::TreemapTile;

namespace {

// A view that is not shown is drawn for export, which asks for twice the pixels.
constexpr qreal unshownPixelRatio = 2;
constexpr double hoverRadius = 6;
constexpr qreal hoverAlpha = 0.1;
constexpr double ringWidth = 2;

// Without an application object there is no GUI thread to compare with, and the answer is false.
bool onGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

QRectF rectOf(const TreemapTile& tile) { return {tile.rect.x, tile.rect.y, tile.rect.width, tile.rect.height}; }

// Must agree with the outer radii the renderer gives its tiles, or the ring would not follow their
// corners.
double cornerRadius(const TreemapTile& tile) { return tile.depth == 0 ? 7 : 5; }

} // namespace

TreemapView::TreemapView(Executor& layoutExecutor, Executor& guiExecutor, QWidget* parent)
    : QWidget(parent), layoutExecutor_(layoutExecutor), guiExecutor_(guiExecutor),
      referenceDate_(std::chrono::system_clock::now()) {
    setObjectName(QStringLiteral("treemap"));
    setAccessibleName(tr("Treemap"));
    // Qt no longer clears the widget before painting, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TreemapView::~TreemapView() = default;

// The order matters. Callbacks come first because a later setter may already report tiles through
// onTiles. The date precedes the colour mode, whose redraw uses it, and the highlight follows the
// tree, since loading a tree clears it. Several layouts may be started on the way; the request
// numbers let just the last one count.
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
    if (state.tree ? !tree_ || tree_->generation() != state.tree->generation() : tree_ != nullptr) setTree(state.tree);
    setHighlighted(state.highlighted);
    setSizeMode(state.sizeMode);
    // A newly set tree starts at node 0, so a state asking for root 0 needs no second layout.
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
    // Colours do not move tiles, so the present ones are rendered again at once, without a layout.
    if (tree_) reapplyTiles();
}

void TreemapView::setHighlighted(std::optional<Node> node) {
    if (node == highlighted_) return;
    highlighted_ = node;
    updateOverlays();
}

void TreemapView::setDuplicates(std::unordered_set<Node> nodes) {
    // Duplicates are not part of the rendered image, so no redraw follows.
    if (nodes != duplicates_) duplicates_ = std::move(nodes);
}

void TreemapView::setUseBinaryUnits(bool binary) {
    if (binary == useBinaryUnits_) return;
    useBinaryUnits_ = binary;
    // The units change no rectangle, but the size texts are part of the image; a new request
    // renders them away from this call.
    relayout(std::nullopt, false);
}

void TreemapView::setReferenceDate(std::chrono::system_clock::time_point date) { referenceDate_ = date; }

void TreemapView::setTakesFocusWhenShown(bool takes) { takesFocusWhenShown_ = takes; }

void TreemapView::reloadTree() {
    // Set while applyTiles installs a finished layout's tree. Going on would clear the tiles just
    // stored and start another layout.
    if (suppressRelayout_) return;
    tiles_.clear();
    if (highlighted_) {
        highlighted_.reset();
        updateOverlays();
    }
    // Node ids have no meaning across trees, so the root, hover and highlight of the previous one
    // are not carried over.
    rootID_ = tree_ ? std::optional<Node>(0) : std::nullopt;
    hoveredID_.reset();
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
    // Recorded even when nothing is laid out, so that resizeEvent can tell a real change of size
    // from a repeated event.
    laidOutSize_ = size();
    if (!tree_ || !rootID_ || width() <= 0 || height() <= 0) {
        applyTiles({}, nullptr, std::nullopt);
        return;
    }
    // Counts requests in flight, including those already overtaken; finishLayout takes one off for
    // each that returns.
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

void TreemapView::finishLayout(uint64_t request, LayoutResult result, const TreePointer& tree, Node root,
                               std::optional<QRectF> source, bool animate) {
    // Counted down for overtaken results too. With requests 1 and 2 under way, result 1 is dropped
    // and leaves one pending; result 2 is applied and releases the waiters.
    --pending_;
    ++(result.ranOnMain ? layoutsComputedOnMain_ : layoutsComputedOffMain_);
    if (request == generation_) {
        applyTiles(std::move(result.tiles), tree, root, std::move(result.image), &result.settings);
        if (animate) animateZoom(source);
    }
    if (pending_ != 0) return;
    // The list is emptied before any promise finishes, since a continuation may call waitForLayout
    // and add to it.
    std::vector<QPromise<void>> waiters = std::exchange(waiters_, {});
    for (QPromise<void>& waiter : waiters) waiter.finish();
}

void TreemapView::applyTiles(std::vector<TreemapTile> tiles, TreePointer tree, std::optional<Node> root,
                             QImage prerendered, const TileRenderer::Settings* prerenderedWith) {
    tiles_ = std::move(tiles);
    if (tree && (!tree_ || tree_->generation() != tree->generation())) {
        suppressRelayout_ = true;
        setTree(std::move(tree));
        suppressRelayout_ = false;
        // The suppressed reload left the root alone, so the one this layout was made for is set
        // here.
        rootID_ = root;
    }
    if (onTiles) {
        std::unordered_set<Node> ids;
        ids.reserve(tiles_.size());
        for (const TreemapTile& tile : tiles_) ids.insert(tile.id);
        onTiles(ids);
    }
    TileRenderer::Settings settings = renderSettings();
    // The image made with the layout is used only if the settings still hold. If the palette or
    // the pixel ratio changed meanwhile, or the image is null, the tiles are rendered here
    // instead.
    if (prerenderedWith != nullptr && !prerendered.isNull() && prerenderedWith->sameImageAs(settings)) {
        image_ = std::move(prerendered);
    } else {
        image_ = TileRenderer::render(tiles_, tree_.get(), settings);
    }
    // Kept so that later show and palette events can tell whether the image is still up to date.
    imageSettings_ = std::move(settings);
    ++tileRenders_;
    updateOverlays();
}

void TreemapView::reapplyTiles() { applyTiles(tiles_, tree_, rootID_); }

void TreemapView::updateOverlays() {
    // Both shapes are rebuilt from the current tiles, because rectangles from an earlier layout no
    // longer apply. A hovered node without a tile simply gets no shape.
    hoverOverlay_.reset();
    if (hoveredID_) {
        for (const TreemapTile& tile : tiles_) {
            if (tile.id != *hoveredID_) continue;
            hoverOverlay_ = Overlay{rectOf(tile).adjusted(1, 1, -1, -1), hoverRadius};
            break;
        }
    }
    highlightRing_.reset();
    // The range check comes before the walk to the parents, as a highlighted id may not exist in
    // this tree.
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

// The future finishes when no request is pending, not when one particular layout is done. If the
// view is destroyed first, dropping the unfinished promise cancels the future.
QFuture<void> TreemapView::waitForLayout() {
    if (pending_ == 0) return QtFuture::makeReadyFuture();
    QPromise<void> promise;
    promise.start();
    QFuture<void> future = promise.future();
    waiters_.push_back(std::move(promise));
    return future;
}

void TreemapView::zoomTo(Node node, bool animated) {
    std::optional<QRectF> source;
    if (animated) {
        // The start rectangle must be taken from the old tiles, before the new layout replaces
        // them. Zooming out usually finds none, as the target is not among them, and then fades.
        for (const TreemapTile& tile : tiles_) {
            if (tile.id != node) continue;
            source = rectOf(tile);
            break;
        }
    }
    rootID_ = node;
    hoveredID_.reset();
    relayout(source, animated);
}

void TreemapView::animateZoom(std::optional<QRectF> source) {
    if (!source) {
        lastZoomEffect_ = ZoomEffect::fade;
        return;
    }
    if (width() > 0 && height() > 0) lastZoomEffect_ = ZoomEffect::grow;
}

// Returns the deepest tile under the point. Right and bottom edges are excluded, so at x = 50
// between tiles 0 to 50 and 50 to 100 the second one is found. The pointer is into the tile list
// and ends with the next applyTiles.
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
    if (node == hoveredID_) return;
    hoveredID_ = node;
    // The node id was copied beforehand, so the tile pointer is no longer needed if the callback
    // replaces the tiles.
    if (onHover) onHover(node);
    updateOverlays();
}

void TreemapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) painter.fillRect(rect(), palette().window());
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
        // A pen is centred on its path, so moving the path in by half the width keeps the ring
        // inside: for an edge at 11 the path runs at 12 and the ring covers 11 to 13.
        painter.setPen(QPen(Theme(palette()).label(), ringWidth));
        painter.setBrush(Qt::NoBrush);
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
    // Being visible switches the pixel ratio from 2 to the screen's, which can outdate an image
    // drawn while hidden. A pending layout makes the same comparison when it is applied, so it is
    // left to do so.
    if (tree_ && pending_ == 0 && !renderSettings().sameImageAs(imageSettings_)) reapplyTiles();
}

} // namespace Sondrel
