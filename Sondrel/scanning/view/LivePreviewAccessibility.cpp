/*
 * Presents the live preview map to assistive technology as a graphic whose children are its tiles.
 * The map has no widget per tile, so each child is a small interface that holds the map and a tile
 * index and looks the tile up when asked. Children are made on demand, registered with Qt and kept
 * by id in elements_, where position equals tile index.
 */
#include "Sondrel/scanning/view/LivePreviewAccessibility.h"

#include <QPointer>

#include "Sondrel/scanning/view/LivePreviewMap.h"

namespace Sondrel {

namespace {

// One tile: no object of its own, answered from the map's current tiles each time it is asked.
class TileElement : public QAccessibleInterface {
public:
    TileElement(LivePreviewMap* map, int index) : map_(map), index_(index) {}

    // An element outlives changes to the tiles. It turns invalid when the map is gone or has too
    // few tiles, and valid again when its index is filled, perhaps by a different tile.
    bool isValid() const override { return map_ && tile().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return map_ ? map_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(map_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        const auto shown = tile();
        if (!shown) return {};
        if (kind == QAccessible::Name) return map_->accessibleLabel(*shown);
        if (kind == QAccessible::Value) return LivePreviewMap::accessibleValue(*shown);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto shown = tile();
        if (!shown) return {};
        // Tile rectangles are in the map's coordinates, while accessibility rectangles are in
        // screen coordinates.
        return QRect(map_->mapToGlobal(shown->rect.topLeft().toPoint()), shown->rect.size().toSize());
    }
    QAccessible::Role role() const override {
        const auto shown = tile();
        // Only a clickable tile is announced as a button; a missing tile falls back to static
        // text.
        return shown && shown->isClickable ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override { return {}; }

private:
    // The single place where the map and the index are checked. It returns a copy, so callers hold
    // no reference into a list that may be replaced.
    std::optional<PreviewTile> tile() const {
        if (!map_) return std::nullopt;
        const auto& tiles = map_->currentTiles();
        if (index_ < 0 || index_ >= int(tiles.size())) return std::nullopt;
        return tiles[std::size_t(index_)];
    }

    QPointer<LivePreviewMap> map_;
    int index_;
};

} // namespace

LivePreviewAccessibility::LivePreviewAccessibility(LivePreviewMap* map) : QAccessibleWidget(map, QAccessible::Graphic) {}

// The cast relies on the constructor, which accepts nothing but a LivePreviewMap.
LivePreviewMap* LivePreviewAccessibility::map() const { return static_cast<LivePreviewMap*>(widget()); }

int LivePreviewAccessibility::childCount() const { return int(map()->currentTiles().size()); }

LivePreviewAccessibility::~LivePreviewAccessibility() {
    // Registration handed the elements to Qt's accessibility cache, so they are removed by id and
    // not deleted directly.
    for (QAccessible::Id id : elements_) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* LivePreviewAccessibility::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // Fills the gaps in order: asking for child 3 first also makes 0, 1 and 2. Elements past the
    // current tile count are kept and used again when the tiles return, so a client sees the same
    // object for the same index.
    while (int(elements_.size()) <= index)
        elements_.push_back(QAccessible::registerAccessibleInterface(new TileElement(map(), int(elements_.size()))));
    return QAccessible::accessibleInterface(elements_[std::size_t(index)]);
}

int LivePreviewAccessibility::indexOfChild(const QAccessibleInterface* child) const {
    // Searches only the elements made so far; one that child never handed out cannot be passed in.
    for (std::size_t index = 0; index < elements_.size(); ++index)
        if (QAccessible::accessibleInterface(elements_[index]) == child) return int(index);
    return -1;
}

QAccessibleInterface* LivePreviewAccessibility::childAt(int x, int y) const {
    const QPoint local = map()->mapFromGlobal(QPoint(x, y));
    const auto& tiles = map()->currentTiles();
    // The first tile containing the point wins, and its element is made if needed. A point between
    // tiles gives null.
    for (std::size_t index = 0; index < tiles.size(); ++index)
        if (tiles[index].rect.contains(local)) return child(int(index));
    return nullptr;
}

QAccessibleInterface* LivePreviewAccessibility::factory(const QString&, QObject* object) {
    // Null for other kinds of object lets Qt go on to its other factories.
    if (auto* map = qobject_cast<LivePreviewMap*>(object)) return new LivePreviewAccessibility(map);
    return nullptr;
}

} // namespace Sondrel
