// The reports' heavy steps: the CSV bytes of a million rows, choosing the PDF's items among 200,000 rows,
// the cloud-only walk over 10,000,000 nodes beside one plain pass over the same flags, the PDF of
// 2,000 items, and the Explore picture of a 1,000,000-node tree beside encoding its pixels alone.
// bench/compare-reports.sh runs it beside mlr and sort on the same rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QColorSpace>
#include <QImage>

#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/reports/CsvReport.h"
#include "Sondrel/reports/export/ImageExport.h"
#include "Sondrel/reports/export/PdfReport.h"
#include "Sondrel/reports/ReportFacts.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

using namespace Sondrel;

namespace {

// Row i of the shared data set: the same rows compare-reports.sh writes as tab-separated text.
InsightRow benchRow(int i) {
    // Everything in a row follows from i, so a shorter list is exactly the start of a longer one.
    const std::string name = "file-" + std::to_string(i) + ".bin";
    InsightRow row(name, "/home/user/Projects/folder-" + std::to_string(i % 1000) + "/" + name);
    // The cast comes before the multiplication because row 999,999 gives about 7.9 billion, too
    // much for 32 bits. The second size is the first rounded up to whole blocks of 4,096: row 1
    // has 7,919 bytes, and (7,919 + 4,095) / 4,096 is 2, so 8,192.
    row.size = {uint64_t(i) * 7919u % 1'000'000'007u, (uint64_t(i) * 7919u % 1'000'000'007u + 4095) / 4096 * 4096};
    // Tags and details fall on different rows: 3 has the tag alone, 10 the detail alone, and 0 and
    // 30 have both.
    if (i % 3 == 0) row.tags = {ItemTag::duplicate};
    if (i % 10 == 0) row.detail = QStringLiteral("Not opened for 2 years");
    return row;
}

std::vector<InsightRow> benchRows(int count) {
    std::vector<InsightRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) rows.push_back(benchRow(i));
    return rows;
}

// Sets the root and marks the scan completed; the other fields keep their defaults, and no disk is
// read.
Tarnwick::ScanResult scanAt(const std::string& root) {
    Tarnwick::ScanResult scan;
    scan.root = Tarnwick::ScanRoot::folder(root);
    scan.completed = true;
    return scan;
}

void makeCsv(benchmark::State& state) {
    // The rows are built before the loop, so the time covers making the bytes and not making the
    // data.
    const std::vector<InsightRow> rows = benchRows(int(state.range(0)));
    const Tarnwick::ScanResult scan = scanAt("/home/user/Projects");
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray csv = makeCSVReport(rows, scan, {}, QStringLiteral("Largest files"), false, QStringLiteral("Velorin"));
        bytes = size_t(csv.size());
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["bytes"] = double(bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(makeCsv)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void selectItems(benchmark::State& state) {
    // The outer vector holds a single list, because the selection takes several lists at once.
    const std::vector<std::vector<InsightRow>> lists{benchRows(int(state.range(0)))};
    for (auto _ : state) {
        auto chosen = selectReportItems(lists, {}, true, reportItemLimit);
        benchmark::DoNotOptimize(chosen.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(selectItems)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 folders of 9,999 files each (every 7th cloud-only): 10,000,000 nodes with the root.
std::shared_ptr<const Tarnwick::ScanTree> bigTree() {
    // Built on the first call and shared by the walk and the plain pass, so both measure the same
    // nodes. The root and 1,000 folders plus 1,000 times 9,999 files make 10,000,000.
    static const std::shared_ptr<const Tarnwick::ScanTree> tree = [] {
        Tarnwick::ScanTreeBuilder builder("/bench", 1, 1, {});
        std::vector<Tarnwick::RawEntry> folders(1000);
        for (size_t i = 0; i < folders.size(); ++i) {
            folders[i].name = "d" + std::to_string(i);
            folders[i].kind = Tarnwick::EntryKind::directory;
        }
        const std::vector<int32_t> ids = builder.appendEntries(0, folders);
        // One vector serves as the contents of each folder, so all 1,000 folders hold the same
        // names and sizes.
        std::vector<Tarnwick::RawEntry> files(9'999);
        for (size_t i = 0; i < files.size(); ++i) {
            files[i].name = "f" + std::to_string(i);
            files[i].logicalSize = files[i].dataLength = 1000 + i;
            files[i].allocatedSize = 4096;
            // Of the indexes 0 to 9,998, 1,429 divide by 7, which makes 1,429,000 cloud-only files
            // in the tree.
            files[i].residency = i % 7 == 0 ? Tarnwick::Residency::cloudOnly : Tarnwick::Residency::local;
        }
        for (const int32_t id : ids) builder.appendEntries(id, files);
        return std::make_shared<const Tarnwick::ScanTree>(std::move(builder));
    }();
    return tree;
}

void cloudOnlyWalk(benchmark::State& state) {
    const auto tree = bigTree();
    for (auto _ : state) {
        // The count starts at node 0, the root, and so takes in the whole tree.
        auto count = ReportFacts::countCloudOnly(*tree, 0);
        benchmark::DoNotOptimize(count);
    }
    state.counters["nodes"] = double(tree->nodeCount());
}
BENCHMARK(cloudOnlyWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one pass over every node's flags and logical size, with no walk at all.
void plainFlagPass(benchmark::State& state) {
    const auto tree = bigTree();
    for (auto _ : state) {
        int64_t items = 0;
        uint64_t bytes = 0;
        for (int32_t node = 0; node < tree->nodeCount(); ++node) {
            const Tarnwick::NodeFlags flags = tree->flags(node);
            // Folders are left out, so the pass counts files alone.
            if (!flags.contains(Tarnwick::NodeFlags::directory) && flags.contains(Tarnwick::NodeFlags::cloudOnly)) {
                ++items;
                bytes += tree->size(node).logical;
            }
        }
        // Both sums are handed over as used; otherwise the compiler could drop the loop that makes
        // them.
        benchmark::DoNotOptimize(items);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["nodes"] = double(tree->nodeCount());
}
BENCHMARK(plainFlagPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pictures draw a widget, so the application is a widget one.
void ensureApplication() {
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static
    // and not locals of this call.
    static int argc = 1;
    static char name[] = "ReportBench";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so later benchmarks find the one made by the
    // first.
    if (!QApplication::instance()) {
        // Has to be set before the application is constructed, which is when Qt picks its platform
        // plugin. Offscreen lets the benchmark run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

void pdfReport(benchmark::State& state) {
    ensureApplication();
    const std::vector<std::vector<InsightRow>> lists{benchRows(int(state.range(0)))};
    ReportPage::Overview vm;
    vm.driveName = "Data";
    vm.storageSegments = {{Tarnwick::ItemCategory::documents, 10'000'000'000}, {std::nullopt, 1'000'000'000}};
    vm.headline = OverviewViewModel::None{};
    const ReportFacts facts{};
    int pages = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        // Choosing the items and building the page are inside the loop, so the time covers the
        // whole path from rows to PDF bytes.
        ReportPage page = makeReportPage(vm, facts, selectReportItems(lists, {}, true, reportItemLimit),
                                         {.hideFileNames = false, .allItems = true}, QStringLiteral("Velorin"));
        const auto pdf = makePDFReport(page);
        // A PDF that could not be made shows as 0 pages and 0 bytes, and the loop goes on.
        pages = pdf ? pdf->pages : 0;
        bytes = pdf ? size_t(pdf->bytes.size()) : 0;
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(pdfReport)->Arg(2'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 folders of 999 files each, of varied sizes (every 5th cloud-only): 1,000,000 nodes with the root.
std::shared_ptr<const Tarnwick::ScanTree> millionTree() {
    // Built once, like the larger tree: the root, 1,000 folders and 999,000 files.
    static const std::shared_ptr<const Tarnwick::ScanTree> tree = [] {
        Tarnwick::ScanTreeBuilder builder("/bench", 1, 1, {});
        std::vector<Tarnwick::RawEntry> folders(1000);
        for (size_t i = 0; i < folders.size(); ++i) {
            folders[i].name = "folder " + std::to_string(i);
            folders[i].kind = Tarnwick::EntryKind::directory;
        }
        const std::vector<int32_t> ids = builder.appendEntries(0, folders);
        std::vector<Tarnwick::RawEntry> files(999);
        // The same vector is filled again for each folder, since sizes depend on the folder number
        // as well as the file number.
        for (size_t f = 0; f < ids.size(); ++f) {
            for (size_t i = 0; i < files.size(); ++i) {
                files[i].name = "file " + std::to_string(i) + (i % 3 == 0 ? ".mov" : i % 3 == 1 ? ".pdf" : ".zip");
                // Adding 1 after the remainder keeps sizes between 1 and 50,000,000, so no file is
                // empty. Folder 1, file 2 gets 15,838 + 104,729 + 1 = 120,568 bytes, and the next
                // line rounds that up to 30 blocks, 122,880.
                files[i].logicalSize = files[i].dataLength = (i * 7919 + f * 104'729) % 50'000'000 + 1;
                files[i].allocatedSize = (files[i].logicalSize + 4095) / 4096 * 4096;
                // 200 of each folder's 999 files, 200,000 in all.
                files[i].residency = i % 5 == 0 ? Tarnwick::Residency::cloudOnly : Tarnwick::Residency::local;
            }
            builder.appendEntries(ids[f], files);
        }
        return std::make_shared<const Tarnwick::ScanTree>(std::move(builder));
    }();
    return tree;
}

ImageExport::ExploreScene millionScene() {
    ImageExport::ExploreScene scene;
    scene.tree = millionTree();
    scene.node = 0;
    // The time is a fixed moment rather than the current one, so the scene is the same in each
    // run.
    scene.facts = ReportFacts{std::chrono::system_clock::time_point(std::chrono::seconds(1'714'555'800)), true, 12,
                              200'000, 5'000'000'000'000, false};
    return scene;
}

// The whole picture as "Export Image…" makes it: the map's layout on a pool thread, its tiles and the
// texts painted, the PNG encoded.
std::optional<QByteArray> explorePicture(Sondrel::Executor& pool, Sondrel::Executor& gui) {
    std::optional<QByteArray> png;
    // The picture is finished through a callback, so a local event loop turns the call into one
    // that waits. The callback has to arrive once exec() is running, because a quit() before that
    // would not end the loop. Capturing png and loop by reference works since this function
    // returns only after the loop has ended.
    QEventLoop loop;
    ImageExport::explorePicture(millionScene(), pool, gui, &loop, [&](std::optional<QByteArray> bytes) {
        png = std::move(bytes);
        loop.quit();
    });
    loop.exec();
    return png;
}

void BM_ExplorePicture(benchmark::State& state) {
    ensureApplication();
    // Builds the tree ahead of the loop; otherwise the first iteration would include making a
    // million nodes.
    millionTree();
    ThreadPoolExecutor pool(ThreadPoolExecutor::Priority::userInitiated);
    GuiExecutor gui;
    size_t bytes = 0;
    for (auto _ : state) {
        const auto png = explorePicture(pool, gui);
        if (!png) {
            // The error is reported on the benchmark, and the return leaves the timed loop at
            // once.
            state.SkipWithError("no picture");
            return;
        }
        bytes = size_t(png->size());
    }
    state.counters["bytes"] = double(bytes);
    state.counters["nodes"] = double(millionTree()->nodeCount());
}
// Part of the work runs on a pool thread, so CPU time is taken for the whole process and not for
// the main thread alone.
BENCHMARK(BM_ExplorePicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The floor: encoding the same pixels alone.
void BM_PngEncodeOnly(benchmark::State& state) {
    ensureApplication();
    ThreadPoolExecutor pool(ThreadPoolExecutor::Priority::userInitiated);
    GuiExecutor gui;
    // Made once, outside the timed loop, to obtain the pixels that the loop encodes.
    const auto png = explorePicture(pool, gui);
    if (!png) {
        state.SkipWithError("no picture");
        return;
    }
    // compare-reports.sh re-encodes the same picture with ImageMagick.
    if (const QByteArray out = qgetenv("REPORT_BENCH_PICTURE"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(*png);
    }
    // Decoding and converting happen here, before the loop, which leaves encoding as the timed
    // step.
    QImage pixels = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // This labels the image with a color space and leaves the pixel values as they are.
    pixels.setColorSpace(QColorSpace::SRgb);
    size_t bytes = 0;
    for (auto _ : state) {
        const auto encoded = ImageExport::encodePNG(pixels);
        // An encoding that fails shows as 0 bytes in the counter.
        bytes = encoded ? size_t(encoded->size()) : 0;
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PngEncodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
