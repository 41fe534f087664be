// Typing in the palette over a large scan: 20 queries 10 ms apart go through the model's name search
// over an index of 1,000,000 generated names, the way keystrokes reach it. Measured: from the last
// query to its applied result, the most searches running at once, and `grep -F -i -c` of the last
// query over a file of the same names, for comparison. The last line reads
//   result names=<n> applied_ms=<t> grep_ms=<t> max_running=<k>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "SyntheticTree.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Tarnwick/search/NameIndex.h"

namespace {

constexpr int64_t nameCount = 1'000'000;
constexpr std::string_view typed = "holiday-2019-900144.";

std::string nameOf(int64_t index) {
    static constexpr std::array<const char*, 6> words{"holiday", "report", "photo", "invoice", "backup", "notes"};
    return std::string(words[size_t(index) % words.size()]) + "-" + std::to_string(2000 + index % 25) + "-" +
           std::to_string(index) + ".dat";
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const auto tree = SyntheticTree::make("/bench", nameCount, [](Tarnwick::RawEntry& entry, int64_t index, bool) {
        entry.name = nameOf(index);
        entry.logicalSize = uint64_t(index);
        entry.allocatedSize = uint64_t(index);
    });
    auto index = Tarnwick::NameIndex::make(tree);
    if (!index) return 1;

    Sondrel::AppModel model(std::make_shared<Sondrel::MemoryDefaultsStore>());
    Tarnwick::ScanResult result;
    result.root = Tarnwick::ScanRoot::folder("/bench");
    result.tree = tree;
    result.completed = true;
    model.setScans({{result.root, result}});
    model.setActiveRoot(result.root);
    model.setNameIndex(std::make_shared<const Tarnwick::NameIndex>(std::move(*index)));

    std::atomic<int> running = 0;
    std::atomic<int> mostRunning = 0;
    const auto search = model.nameSearcher;
    model.nameSearcher = [&, search](const Tarnwick::NameIndex& names, std::string_view query) {
        const int now = ++running;
        int seen = mostRunning.load();
        while (now > seen && !mostRunning.compare_exchange_weak(seen, now)) {}
        auto found = search(names, query);
        --running;
        return found;
    };

    QElapsedTimer sinceLast;
    double appliedMs = -1;
    size_t sent = 0;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        ++sent;
        model.searchPaletteNames(QString::fromUtf8(typed.substr(0, sent).data(), qsizetype(sent)));
        if (sent == typed.size()) {
            keys.stop();
            sinceLast.start();
        }
    });
    // The model tells no one when a search is dropped or gives an equal result, so the end is watched.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (sent == typed.size() && !model.paletteSearch.running && !model.paletteSearch.waiting) {
            appliedMs = double(sinceLast.nsecsElapsed()) / 1e6;
            application.quit();
        }
    });
    watch.start(1);
    keys.start(10);
    QTimer::singleShot(60'000, &application, &QCoreApplication::quit);
    application.exec();

    const auto found = model.currentPaletteNames();
    QTemporaryDir folder;
    const QString namesFile = folder.filePath("names.txt");
    {
        std::ofstream out(namesFile.toStdString());
        for (int64_t node = 1; node < tree->nodeCount(); ++node) out << tree->name(int32_t(node)) << '\n';
    }
    double grepMs = 1e300;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess grep;
        grep.start("grep", {"-F", "-i", "-c", QString::fromUtf8(typed.data(), qsizetype(typed.size())), namesFile});
        grep.waitForFinished();
        grepMs = std::min(grepMs, double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("result names=%zu applied_ms=%.1f grep_ms=%.1f max_running=%d\n",
                found.folders.size() + found.files.size(), appliedMs, grepMs, mostRunning.load());
    return appliedMs < 0 ? 1 : 0;
}
