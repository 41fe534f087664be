// explore-memory: what the Explore screen costs on top of a tree of 5,000,000 nodes.
//
// Builds a synthetic tree (fixed seed: one folder of 100,000 files, twenty of 10,000, the rest in small
// folders), notes the resident set, shows the Explore screen offscreen at 1200 x 760 in the split
// layout, waits for the first tiles and rows, opens the ten largest folders in the table, scrolls it to
// the end, hovers 100 tiles, zooms into the largest folder and back, and notes the resident set again:
//   result nodes=<n> tree_bytes=<n> screen_bytes=<growth> screen_bytes_per_node=<x> first_paint_ms=<ms>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QScrollBar>

#include "Sondrel/explore/view/ExploreView.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/explore/view/FolderOutlineView.h"
#include "Sondrel/explore/FolderTableModel.h"
#include "Sondrel/explore/view/FolderTreeView.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/views/view/TreemapView.h"
#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace Tarnwick;

// The root counts towards this total, and makeTree cuts its last listing short to land on it
// exactly.
constexpr int64_t totalNodes = 5'000'000;

// Linux gives the figures in statm in pages, total size first and resident second, so the first is
// read only to reach the second. An unreadable file gives 0.
uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// One instance serves the whole tree: its counters run on across listings, so no two entries share
// a name number or an inode.
class Generator {
public:
    RawEntry entry(bool folder) {
        RawEntry made;
        made.kind = folder ? EntryKind::directory : EntryKind::file;
        const int64_t number = next_++;
        made.name = (folder ? "folder-" : "file-") + std::to_string(number) + (folder ? "" : extensions_[number % 6]);
        // The exponent is normally distributed, so sizes are log-normal: a middling draw of 10
        // gives 22,026 bytes, and a few files are far larger. A folder uses up a draw too, though
        // its size is set to 0.
        const auto bytes = static_cast<uint64_t>(std::exp(sizes_(random_)));
        made.logicalSize = folder ? 0 : bytes;
        // Rounds up to whole 4,096-byte blocks: 22,026 bytes become 6 blocks, or 24,576.
        made.allocatedSize = folder ? 0 : (bytes + 4095) / 4096 * 4096;
        made.identity = {1, inode_++};
        // Each entry is one second older than the one before; the remainder would wrap only after
        // 100,000,000 entries.
        made.modified = {1'700'000'000 - static_cast<int64_t>(next_ % 100'000'000), 0};
        return made;
    }
    // Folders come first because makeTree takes the leading ids that appendEntries returns as the
    // folders to fill.
    std::vector<RawEntry> listing(int64_t files, int64_t folders) {
        std::vector<RawEntry> entries;
        entries.reserve(static_cast<std::size_t>(files + folders));
        for (int64_t index = 0; index < folders; ++index) entries.push_back(entry(true));
        for (int64_t index = 0; index < files; ++index) entries.push_back(entry(false));
        return entries;
    }

private:
    std::mt19937_64 random_{20261216};
    std::normal_distribution<double> sizes_{10.0, 2.5};
    const char* extensions_[6] = {".txt", ".jpg", ".mov", ".zip", ".pdf", ".o"};
    int64_t next_ = 0;
    uint64_t inode_ = 2;
};

std::shared_ptr<const ScanTree> makeTree() {
    ScanTreeBuilder builder("/synthetic", 1, 1, {});
    Generator generator;
    int64_t made = 1;
    // The root: the huge folder, twenty big ones and the folder that holds the rest.
    const std::vector<int32_t> top = builder.appendEntries(0, generator.listing(0, 22));
    made += 22;
    builder.appendEntries(top[0], generator.listing(100'000, 0));
    made += 100'000;
    for (int index = 1; index <= 20; ++index) {
        builder.appendEntries(top[static_cast<std::size_t>(index)], generator.listing(10'000, 0));
        made += 10'000;
    }
    // A queue filled breadth first: each folder taken from it gets up to 6 subfolders, which join
    // the end, and 18 files. It is walked by index because push_back may move the elements.
    std::vector<int32_t> folders{top[21]};
    for (std::size_t next = 0; made < totalNodes && next < folders.size(); ++next) {
        const int64_t room = totalNodes - made;
        const int64_t folderCount = std::min<int64_t>(6, room);
        // Folders take what room is left before files do. 300,023 nodes exist before this loop,
        // and 195,832 full listings of 24 leave room for 9: 6 folders and 3 files.
        const int64_t fileCount = std::min<int64_t>(18, room - folderCount);
        const std::vector<int32_t> ids = builder.appendEntries(folders[next], generator.listing(fileCount, folderCount));
        for (int64_t index = 0; index < folderCount; ++index) folders.push_back(ids[static_cast<std::size_t>(index)]);
        made += static_cast<int64_t>(ids.size());
    }
    return std::make_shared<const ScanTree>(std::move(builder));
}

// Runs the event loop until `done` holds or ten minutes pass.
bool waitFor(const std::function<bool()>& done) {
    // The condition is tested before any event is handled, so one that already holds returns at
    // once.
    const auto limit = Clock::now() + std::chrono::minutes(10);
    while (!done()) {
        if (Clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::shared_ptr<const ScanTree> tree = makeTree();
    // Taken once the application and the tree exist, so that neither counts as growth.
    const uint64_t before = residentBytes();

    Sondrel::ThreadPoolExecutor background(Sondrel::ThreadPoolExecutor::Priority::userInitiated);
    Sondrel::GuiExecutor gui;
    Sondrel::ExploreViewModel model(tree, nullptr, nullptr);
    model.setLayout(Sondrel::ExploreLayout::split);
    // These are plain pointers to locals of main. The view is declared after them and so is
    // destroyed before them.
    Sondrel::ExploreInputs inputs;
    inputs.model = &model;
    inputs.scan.tree = tree;
    inputs.scan.completed = true;
    inputs.background = &background;
    inputs.gui = &gui;

    // Started before the view is built, so the first paint time covers construction, the wait for
    // tiles and rows, and the grab, which renders the whole widget at once.
    const auto shown = Clock::now();
    Sondrel::ExploreView view(inputs, std::nullopt, nullptr);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1200, 760);
    view.show();
    Sondrel::FolderTableModel& rows = view.table()->model();
    const bool painted = waitFor([&] { return !view.treemap()->tiles().empty() && rows.rowCount({}) > 0; });
    view.grab();
    const double firstPaint = std::chrono::duration<double, std::milli>(Clock::now() - shown).count();

    // The ten largest folders of the root, open in the table.
    std::vector<int32_t> folders;
    // No filter is needed, since makeTree puts nothing but folders in the root.
    for (int32_t child : tree->children(0)) folders.push_back(child);
    std::sort(folders.begin(), folders.end(),
              [&](int32_t a, int32_t b) { return tree->size(a).allocated > tree->size(b).allocated; });
    folders.resize(std::min<std::size_t>(10, folders.size()));
    std::set<std::string> open;
    for (int32_t folder : folders) open.insert(tree->fullPath(folder));
    model.setExpandedPaths(open);
    waitFor([&] { return true; });
    view.refreshNow();
    for (int round = 0; round < 200; ++round) QCoreApplication::processEvents();
    QScrollBar* bar = view.table()->treeView().verticalScrollBar();
    // The maximum is read again at each step because it can change as rows arrive; the page limit
    // bounds the loop. repaint draws immediately, whereas update could merge several pages into
    // one paint.
    for (int page = 0; page < 100000 && bar->value() < bar->maximum(); ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        view.table()->treeView().viewport()->repaint();
    }

    // A copy, so the loop keeps its tiles even if handling a hover changes the treemap's own.
    const std::vector<TreemapTile> tiles = view.treemap()->tiles();
    for (std::size_t index = 0; index < std::min<std::size_t>(100, tiles.size()); ++index) {
        model.setHover(tiles[index].id);
        QCoreApplication::processEvents();
    }
    model.setHover(std::nullopt);
    model.focusNode(folders.front());
    // Waits for the zoom to settle before going back, so that its tiles are really made and
    // counted.
    waitFor([&] { return view.treemap()->rootID() == folders.front() && view.treemap()->pending() == 0; });
    model.goBack();
    waitFor([&] { return view.treemap()->rootID() == 0 && view.treemap()->pending() == 0; });
    for (int round = 0; round < 100; ++round) QCoreApplication::processEvents();

    // Read while the view is still alive, so that what it holds is included.
    const uint64_t after = residentBytes();
    // Signed, because the resident set can also shrink.
    const int64_t growth = static_cast<int64_t>(after) - static_cast<int64_t>(before);
    const auto nodes = static_cast<double>(tree->nodeCount());
    // Growth of 100,000,000 bytes would print as 20.00 per node. If the first wait ran out, the
    // line ends in a note and the exit status is still 0.
    std::printf("result nodes=%lld tree_bytes=%llu screen_bytes=%lld screen_bytes_per_node=%.2f first_paint_ms=%.1f%s\n",
                static_cast<long long>(tree->nodeCount()), static_cast<unsigned long long>(tree->footprintBytes()),
                static_cast<long long>(growth), static_cast<double>(growth) / nodes, firstPaint,
                painted ? "" : " (timed out)");
    return 0;
}
