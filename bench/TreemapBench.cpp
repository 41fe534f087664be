// The treemap of one very large folder: layout and tile drawing (which run in the background), the
// repaint from the cached image (the only work the GUI thread does per frame), pointer moves, and the
// floors they are compared with.
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QPainter>

#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/views/TileRenderer.h"
#include "Sondrel/views/view/TreemapView.h"
#include "Tarnwick/layout/SquarifiedLayout.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

namespace {

using namespace Tarnwick;

// Of the 100,000 children 5,000 are folders, each with 50 files, so the tree holds 350,000 nodes
// below its root.
constexpr int childCount = 100'000;
constexpr int folderEvery = 20; // 5 % of the children
constexpr int childrenPerFolder = 50;
constexpr int width = 1200;
constexpr int height = 760;
// Sizes above are in logical units; at this ratio the image has 2400 × 1520 pixels.
constexpr qreal pixelRatio = 2;

RawEntry fileEntry(std::string name, uint64_t size, uint64_t inode) {
    RawEntry entry;
    entry.name = std::move(name);
    entry.kind = EntryKind::file;
    entry.logicalSize = entry.dataLength = size;
    entry.allocatedSize = (size + 4095) / 4096 * 4096;
    entry.identity = {1, inode};
    return entry;
}

// Log-normal sizes around 64 KiB from a fixed seed, so every run lays out the same folder.
std::shared_ptr<const ScanTree> largeFolder() {
    std::mt19937_64 random(20261216);
    std::lognormal_distribution<double> sizes(std::log(65536.0), 2.0);
    // The floor of 1 keeps the cast from cutting a small draw down to 0, so every file has some
    // area to claim in the layout.
    const auto size = [&] { return static_cast<uint64_t>(std::max(1.0, sizes(random))); };
    uint64_t inode = 2;
    ScanTreeBuilder builder("/large", 1, 1, {});
    std::vector<RawEntry> children;
    children.reserve(childCount);
    for (int i = 0; i < childCount; ++i) {
        // Positions 0, 20, 40 and so on become folders. The loop that fills them steps through the
        // same positions, so the two must change together.
        if (i % folderEvery == 0) {
            RawEntry folder;
            folder.name = "folder" + std::to_string(i);
            folder.kind = EntryKind::directory;
            folder.identity = {1, inode++};
            children.push_back(std::move(folder));
        } else {
            children.push_back(fileEntry("file" + std::to_string(i) + ".dat", size(), inode++));
        }
    }
    const auto noFlags = [](const RawEntry&) { return NodeFlags{}; };
    // Files run through the category values 0 to 7 by inode, for example inode 10 gives 2. The
    // cast is unchecked, so ItemCategory needs at least eight values. Folders get no category.
    const auto category = [](const RawEntry& entry) -> std::optional<ItemCategory> {
        if (entry.kind == EntryKind::directory) return std::nullopt;
        return static_cast<ItemCategory>(entry.identity.inode % 8);
    };
    const std::vector<int32_t> ids = builder.appendListing(0, children, noFlags, category);
    std::vector<RawEntry> inner;
    // Uses the position in children as the index into ids, which relies on one id per child in
    // listing order: ids[20] is the id of "folder20".
    for (int i = 0; i < childCount; i += folderEvery) {
        inner.clear();
        for (int j = 0; j < childrenPerFolder; ++j) inner.push_back(fileEntry("inner" + std::to_string(j), size(), inode++));
        builder.appendListing(ids[static_cast<size_t>(i)], inner, noFlags, category);
    }
    return std::make_shared<const ScanTree>(builder);
}

const std::shared_ptr<const ScanTree>& tree() {
    // Made once and shared by all benchmarks here, since the library may call a benchmark function
    // several times while it settles on an iteration count.
    static const auto large = largeFolder();
    return large;
}

std::vector<TreemapTile> layOut() {
    // Uses the same width and height as the view and the target image, so the separate timings
    // describe one map.
    return SquarifiedLayout::tiles(*tree(), 0, SizeMode::logical, {0, 0, width, height}, 20, 110, 64);
}

QImage target() {
    QImage image(int(width * pixelRatio), int(height * pixelRatio), QImage::Format_ARGB32_Premultiplied);
    // Lets painters work in logical units. Without it a 1200 × 760 drawing would cover only a
    // quarter of the pixels.
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

// A view that is not shown draws at device pixel ratio 2; its layouts run when the benchmark says.
struct LaidOutView {
    // Both executors are declared before the view that is given them, so they are constructed
    // before it and destroyed after it.
    Sondrel::ManualExecutor layouts;
    Sondrel::ManualExecutor gui;
    Sondrel::TreemapView view{layouts, gui};

    LaidOutView() {
        view.resize(width, height);
        view.setTree(tree());
        finish();
    }
    // Runs queued layouts one at a time and, after each, the GUI work waiting by then. Asking
    // again afterwards also catches a layout which that GUI work queued. With no layout waiting,
    // the GUI queue is left alone.
    void finish() {
        while (layouts.runNext()) gui.runAll();
    }
};

void BM_SquarifiedTilesOnly(benchmark::State& state) {
    // Builds the shared tree before timing starts; otherwise the first iteration would pay for it.
    tree();
    size_t count = 0;
    for (auto _ : state) {
        auto tiles = layOut();
        count = tiles.size();
        benchmark::DoNotOptimize(tiles.data());
    }
    state.counters["tiles"] = double(count);
}

// The drawing of the tiles alone, as the background task does it after the layout.
void BM_TileRenderOnly(benchmark::State& state) {
    // Laid out once ahead of the loop, so only the rendering is timed.
    const std::vector<TreemapTile> tiles = layOut();
    Sondrel::TileRenderer::Settings settings;
    settings.size = QSizeF(width, height);
    settings.devicePixelRatio = pixelRatio;
    for (auto _ : state) {
        QImage image = Sondrel::TileRenderer::render(tiles, tree().get(), settings);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["tiles"] = double(tiles.size());
}

void BM_TreemapLayoutAndPaint(benchmark::State& state) {
    LaidOutView laidOut;
    QImage screen = target();
    for (auto _ : state) {
        // The executors run nothing by themselves, so finish() carries out the layout and its GUI
        // part on this thread. The time is therefore the sum of layout, tile drawing and paint,
        // with nothing running in parallel.
        laidOut.view.relayout(std::nullopt, false);
        laidOut.finish();
        laidOut.view.render(&screen);
    }
    state.counters["tiles"] = double(laidOut.view.tiles().size());
}

void BM_TreemapRepaintFromCache(benchmark::State& state) {
    LaidOutView laidOut;
    // Picks the first tile at depth 1, or the very first tile if there is none, so the layout must
    // not be empty. The reference points into the view's tiles and is good only until the next
    // layout.
    const TreemapTile& inner = [&]() -> const TreemapTile& {
        for (const TreemapTile& tile : laidOut.view.tiles())
            if (tile.depth == 1) return tile;
        return laidOut.view.tiles().front();
    }();
    // Hovering over the tile's centre and highlighting it puts both states into the repaint being
    // measured.
    laidOut.view.hover(QPointF(inner.rect.x + inner.rect.width / 2, inner.rect.y + inner.rect.height / 2));
    laidOut.view.setHighlighted(inner.id);
    QImage screen = target();
    // Read after the setup, so the counter shows only renders made inside the loop; 0 means every
    // repaint used the cached image.
    const int renders = laidOut.view.tileRenders();
    for (auto _ : state) laidOut.view.render(&screen);
    state.counters["tiles"] = double(laidOut.view.tiles().size());
    state.counters["tile_renders"] = double(laidOut.view.tileRenders() - renders);
}

// The pointer moves over 1,000 different tiles, each move followed by one repaint: the overlays and the
// tooltip change, the tile image is never drawn again.
void BM_TreemapHover(benchmark::State& state) {
    LaidOutView laidOut;
    const auto& tiles = laidOut.view.tiles();
    std::vector<QPointF> points;
    // Spreads the points over the whole list: 5,000 tiles give a step of 5 and 1,000 points. With
    // 2,500 the step is 2 and the limit ends the walk early. The minimum of 1 matters below 1,000
    // tiles, where a step of 0 would never advance.
    const size_t step = std::max<size_t>(1, tiles.size() / 1000);
    for (size_t i = 0; i < tiles.size() && points.size() < 1000; i += step)
        points.emplace_back(tiles[i].rect.x + tiles[i].rect.width / 2, tiles[i].rect.y + tiles[i].rect.height / 2);
    QImage screen = target();
    const int renders = laidOut.view.tileRenders();
    size_t next = 0;
    for (auto _ : state) {
        laidOut.view.hover(points[next]);
        // Starts over after the last point. The remainder needs at least one point, hence at least
        // one tile.
        next = (next + 1) % points.size();
        laidOut.view.render(&screen);
    }
    state.counters["tile_renders"] = double(laidOut.view.tileRenders() - renders);
    state.counters["points"] = double(points.size());
}

// A repaint with nothing changed.
void BM_TreemapRepaintOnly(benchmark::State& state) {
    // Nothing is hovered or highlighted here, unlike in the repaint from cache, so the two differ
    // by what those states add.
    LaidOutView laidOut;
    QImage screen = target();
    for (auto _ : state) laidOut.view.render(&screen);
}

// The same layout filled as plain rectangles without antialiasing: what layout and drawing cost at least.
void BM_PlainFillFloor(benchmark::State& state) {
    tree();
    std::vector<TreemapTile> tiles;
    QImage screen = target();
    // Four entries, because the low two bits of a tile's id choose the colour: id 6 gives 6 & 3 =
    // 2, the third one.
    const QColor colours[] = {QColor(0x8E5CD9), QColor(0x3A7BD5), QColor(0xE0556E), QColor(0xE89A2C)};
    for (auto _ : state) {
        // The layout is repeated in each iteration, as the floor has to include it. The vector
        // lives outside the loop so that its size can be reported afterwards.
        tiles = layOut();
        screen.fill(Qt::white);
        QPainter painter(&screen);
        for (const TreemapTile& tile : tiles)
            painter.fillRect(QRectF(tile.rect.x, tile.rect.y, tile.rect.width, tile.rect.height),
                             colours[tile.id & 3]);
    }
    state.counters["tiles"] = double(tiles.size());
}

// Benchmarks run in the order they are registered. A filter can leave out the first ones, so each
// benchmark obtains the shared tree itself before its loop.
BENCHMARK(BM_SquarifiedTilesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileRenderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreemapLayoutAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreemapRepaintFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFillFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreemapHover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreemapRepaintOnly)->Unit(benchmark::kMillisecond);

} // namespace
