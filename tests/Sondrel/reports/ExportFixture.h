#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/reports/ReportFixtures.h"

// A model over hand-run executors showing a small scan, for the export tests.
namespace ExportFixtures {

// /srv/Projects: A (a1.bin cloud-only 1,000 bytes, a2.txt local), B (b1.bin and b2.bin cloud-only,
// 5,000 and 7,000 bytes), top.txt (local). Every call makes a tree of a new generation.
inline std::shared_ptr<const Tarnwick::ScanTree> projectsTree(const std::string& root = "/srv/Projects") {
    using namespace ReportFixtures;
    Tarnwick::ScanTreeBuilder builder(root, 1, 1, {});
    const std::vector<Tarnwick::RawEntry> top{folder("A"), folder("B"), file("top.txt", 400'000, 409'600)};
    const auto ids = builder.appendEntries(0, top);
    const std::vector<Tarnwick::RawEntry> a{file("a1.bin", 1'000, 0, true), file("a2.txt", 3'000'000, 3'002'368)};
    const std::vector<Tarnwick::RawEntry> b{file("b1.bin", 5'000, 0, true), file("b2.bin", 7'000, 0, true)};
    builder.appendEntries(ids[0], a);
    builder.appendEntries(ids[1], b);
    return std::make_shared<const Tarnwick::ScanTree>(std::move(builder));
}

struct ExportFixture {
    Sondrel::ManualExecutor gui;
    Sondrel::ManualExecutor userInitiated;
    Sondrel::ManualExecutor utility;
    std::unique_ptr<Sondrel::AppModel> model = std::make_unique<Sondrel::AppModel>(
        std::make_shared<Sondrel::MemoryDefaultsStore>(), Sondrel::AppModel::Executors{&gui, &userInitiated, &utility});
    std::shared_ptr<Sondrel::MemoryPasteboard> pasteboard = std::make_shared<Sondrel::MemoryPasteboard>();

    ExportFixture() { model->pasteboard = pasteboard; }

    void runAll() {
        while (userInitiated.runAll() + utility.runAll() + gui.runAll() > 0) {}
    }
    // Runs the executors and the event loop (where the map's continuation runs) until `finished`.
    bool runUntil(const std::function<bool()>& finished) {
        for (int round = 0; round < 500 && !finished(); ++round) {
            runAll();
            QCoreApplication::processEvents();
        }
        return finished();
    }
    void show(const Tarnwick::ScanResult& scan) {
        model->adoptScanResult(scan, true);
        runAll();
    }
    // Shows the scan on Explore with `focus` in focus.
    Sondrel::ExploreViewModel& explore(const std::string& focus) {
        model->setDestination(Sondrel::Destination::explore());
        Sondrel::ExploreViewModel& made = model->exploreModel(*model->activeScan());
        made.setFocusPath(focus);
        return made;
    }
    // The picture of the screen on show; nothing when it could not be made.
    std::optional<QByteArray> reportImage() {
        bool answered = false;
        std::optional<QByteArray> png;
        model->reportImage([&](std::optional<QByteArray> bytes) {
            answered = true;
            png = std::move(bytes);
        });
        if (!runUntil([&] { return answered; })) return std::nullopt;
        return png;
    }
};

inline QImage decoded(const QByteArray& png) { return QImage::fromData(png, "PNG"); }

} // namespace ExportFixtures
