#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QPromise>
#include <QRectF>
#include <QWidget>

#include "Sondrel/model/base/Executor.h"
#include "Sondrel/views/ColorMode.h"
#include "Sondrel/views/TileRenderer.h"
#include "Sondrel/views/TreemapMove.h"
#include "Sondrel/views/TreemapState.h"
#include "Tarnwick/layout/TreemapTile.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/values/SizeMode.h"

class QMenu;
class QVariantAnimation;

namespace Sondrel {

class FrameTimeRecorder;
class TreemapTooltip;

// One folder of a scan tree as a squarified treemap: a tile per child, and inside each large folder a
// header strip above the tiles of its own children. Layouts run on the layout executor, each with a
// request number, and are applied on the GUI thread only while they are the newest request. The tiles
// are drawn once per application into a cached image (in the background together with the layout);
// painting draws that image and the hover fill and highlight ring over it, so pointer moves never draw
// tiles again.
//
// The view also serves the report export without a window: set its size and properties, wait for
// waitForLayout(), then render() it; unshown, it draws at device pixel ratio 2.
class TreemapView : public QWidget {
    Q_OBJECT

public:
    using Node = int32_t;
    using TreePointer = std::shared_ptr<const Tarnwick::ScanTree>;

    // Header strip height and the smallest folder tile that shows its contents, in logical pixels.
    static constexpr double headerHeight = 20;
    static constexpr double minHeaderWidth = 110;
    static constexpr double minHeaderHeight = 64;

    // A drawn overlay: the hover fill or the highlight ring.
    struct Overlay {
        QRectF rect;
        double radius = 0;

        bool operator==(const Overlay&) const = default;
    };

    // Both executors must outlive the view.
    TreemapView(Executor& layoutExecutor, Executor& guiExecutor, QWidget* parent = nullptr);
    ~TreemapView() override;

    // Copies a description from the Explore screen, in an order that lets the tree reset the view
    // before the root is set; `animate` is false when the change must not animate.
    void apply(const TreemapState& state, bool animate);

    const TreePointer& tree() const { return tree_; }
    // Assigning reloads: root 0, no highlight, a new layout.
    void setTree(TreePointer tree);
    Tarnwick::SizeMode sizeMode() const { return sizeMode_; }
    void setSizeMode(Tarnwick::SizeMode mode);
    ColorMode colorMode() const { return colorMode_; }
    // Recolours the tiles shown, with no new layout.
    void setColorMode(ColorMode mode);
    std::optional<Node> highlighted() const { return highlighted_; }
    void setHighlighted(std::optional<Node> node);
    const std::unordered_set<Node>& duplicates() const { return duplicates_; }
    void setDuplicates(std::unordered_set<Node> nodes);
    bool useBinaryUnits() const { return useBinaryUnits_; }
    void setUseBinaryUnits(bool binary);
    std::chrono::system_clock::time_point referenceDate() const { return referenceDate_; }
    // Takes effect at the next application of tiles.
    void setReferenceDate(std::chrono::system_clock::time_point date);
    bool takesFocusWhenShown() const { return takesFocusWhenShown_; }
    void setTakesFocusWhenShown(bool takes);

    std::function<void(std::optional<Node>)> onHover;
    std::function<void(Node)> onZoom;
    std::function<void(Node)> onSelect;
    std::function<void()> onQuickLook;
    std::function<QMenu*(Node)> onContextMenu;
    std::function<void(const std::unordered_set<Node>&)> onTiles;
    // Whether zooms only fade. The desktop gives no dependable answer, so motion stays on unless told.
    std::function<bool()> reduceMotion = [] { return false; };
    // Told to record frame times while the pointer moves over tiles and while zooms run. The process's
    // recorder, which exists only when frame recording was asked for at launch.
    QPointer<FrameTimeRecorder> frameRecorder;

    std::optional<Node> rootID() const { return rootID_; }
    const std::vector<Tarnwick::TreemapTile>& tiles() const { return tiles_; }
    std::optional<Node> hoveredID() const { return hoveredID_; }
    int layoutsComputedOffMain() const { return layoutsComputedOffMain_; }
    int layoutsComputedOnMain() const { return layoutsComputedOnMain_; }
    // The newest request number and the requests not yet back on the GUI thread.
    uint64_t generation() const { return generation_; }
    int pending() const { return pending_; }
    // Tile images installed so far, whether drawn in the background or here.
    int tileRenders() const { return tileRenders_; }
    // The cached tile image (null before the first application).
    const QImage& tileImage() const { return image_; }
    std::optional<Overlay> hoverOverlay() const { return hoverOverlay_; }
    std::optional<Overlay> highlightRing() const { return highlightRing_; }
    // The animation the newest animated layout asked for, and where a growing zoom started.
    enum class ZoomEffect : uint8_t { none, fade, grow };
    ZoomEffect lastZoomEffect() const { return lastZoomEffect_; }
    std::optional<QRectF> zoomSource() const { return zoomSource_; }
    QVariantAnimation* zoomAnimation() const { return zoomAnimation_; }
    // Made on the first hover.
    TreemapTooltip* tooltip() const { return tooltip_; }

    // One accessibility element per tile, made by each application of tiles.
    struct TileElement {
        Node node = 0;
        QRectF rect;
    };
    const std::vector<TileElement>& elements() const { return elements_; }
    // Changes with every rebuild of elements().
    uint64_t elementsStamp() const { return elementsStamp_; }
    // The element's label as it was when the tiles were applied.
    QString elementLabel(std::size_t index) const;
    // "Name, 12 MB, 35% of Parent"; the root has no share.
    static QString tileAccessibilityLabel(Node node, const Tarnwick::ScanTree& tree, Tarnwick::SizeMode mode,
                                          bool useBinaryUnits);
    // The tile's action, as a click does it; false when no tile shows the node or there is no tree.
    bool activate(Node node);

    // Lays out rootID in the current bounds; returns at once.
    void relayout(std::optional<QRectF> source, bool animate);
    void reloadTree();
    // Installs tiles and draws them; an empty list clears the view. `prerendered` is used when it was
    // drawn with the settings now in force.
    void applyTiles(std::vector<Tarnwick::TreemapTile> tiles, TreePointer tree, std::optional<Node> root,
                    QImage prerendered = {}, const TileRenderer::Settings* prerenderedWith = nullptr);
    void updateOverlays();
    // Ready at once when no layout is in flight, else when every request in flight has come back.
    QFuture<void> waitForLayout();
    // Makes `node` the root; animated, from its tile when it has one.
    void zoomTo(Node node, bool animated);

    // The tile under a point: the deepest, and of equal depth the first in tile order.
    const Tarnwick::TreemapTile* tileAt(QPointF point) const;
    // Tells onHover when the tile under the point changes, and moves the tooltip with the point.
    void hover(QPointF point);
    void updateTooltip(QPointF point);
    // Where a tooltip of `size` stands for the pointer at `point` in a view of `bounds`: below right,
    // turned to the other side at the right and bottom edges, never at a negative coordinate.
    static QPoint tooltipOrigin(QPointF point, QSize size, QSize bounds);
    // A plain folder zooms, anything else is selected.
    void click(QPointF point);
    QMenu* contextMenu(QPointF point);
    void moveSelection(TreemapMove move);
    // The candidate nearest ahead of `node`'s tile in the direction of `move`, with sideways distance
    // counting double; on equal scores the first in order.
    static std::optional<Node> neighbour(Node node, TreemapMove move, std::span<const Tarnwick::TreemapTile> candidates);
    // Takes the keyboard focus on a later turn of the event loop, unless a text field has it.
    void scheduleFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct LayoutResult {
        std::vector<Tarnwick::TreemapTile> tiles;
        QImage image;
        TileRenderer::Settings settings;
        bool ranOnMain = false;
    };

    TileRenderer::Settings renderSettings() const;
    qreal imageRatio() const;
    void finishLayout(uint64_t request, LayoutResult result, const TreePointer& tree, Node root,
                      std::optional<QRectF> source, bool animate);
    void animateZoom(std::optional<QRectF> source, QImage previous);
    void reapplyTiles();
    void rebuildElements();
    bool isPlainFolder(Node node) const;
    void paintZoom(QPainter& painter);

    Executor& layoutExecutor_;
    Executor& guiExecutor_;

    TreePointer tree_;
    Tarnwick::SizeMode sizeMode_ = Tarnwick::SizeMode::logical;
    ColorMode colorMode_ = ColorMode::type;
    std::optional<Node> highlighted_;
    std::unordered_set<Node> duplicates_;
    bool useBinaryUnits_ = false;
    std::chrono::system_clock::time_point referenceDate_;
    bool takesFocusWhenShown_ = false;

    std::optional<Node> rootID_;
    std::vector<Tarnwick::TreemapTile> tiles_;
    std::optional<Node> hoveredID_;
    int layoutsComputedOffMain_ = 0;
    int layoutsComputedOnMain_ = 0;
    uint64_t generation_ = 0;
    int pending_ = 0;
    std::vector<QPromise<void>> waiters_;
    QSize laidOutSize_;
    bool suppressRelayout_ = false;

    QImage image_;
    TileRenderer::Settings imageSettings_;
    int tileRenders_ = 0;
    std::optional<Overlay> hoverOverlay_;
    std::optional<Overlay> highlightRing_;
    ZoomEffect lastZoomEffect_ = ZoomEffect::none;
    std::optional<QRectF> zoomSource_;
    QVariantAnimation* zoomAnimation_ = nullptr;
    QImage previousImage_;
    TreemapTooltip* tooltip_ = nullptr;
    bool ignoreNextRelease_ = false;

    std::vector<TileElement> elements_;
    uint64_t elementsStamp_ = 0;
    // What the labels of elements_ are made from.
    TreePointer elementsTree_;
    Tarnwick::SizeMode elementsSizeMode_ = Tarnwick::SizeMode::logical;
    bool elementsBinary_ = false;
};

} // namespace Sondrel
