// velorin-folder: the folder table's rows of a folder, as text, and how long sorting them took.
//
//   velorin-folder FOLDER [--sort KEY[:asc|:desc]] [--mode logical|allocated|cloud]
//   velorin-folder --synthetic N [--sort KEY[:asc|:desc]] [--mode …]
//
// FOLDER is scanned with the default options; then its children are printed in the table's order, one
// line per row with the eight cell texts in column order separated by tabs, followed by
//   result rows=<n> sorted=<sync|background> sort_ms=<ms>
// KEY is name, size, items, modified, added or kind; without a direction, name and kind sort ascending
// and the others descending, as a header click does. --synthetic sorts a generated folder of N files
// instead and prints only the result line, with sort_ms from the request to the rows being ready,
// followed by peer_ms: GNU sort over the same children as "size<TAB>name" lines, timed in this run.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "Sondrel/explore/FolderTableDataSource.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "SyntheticFolder.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"

extern char** environ;

namespace {

using Sondrel::FolderColumn;
using Sondrel::FolderTableDataSource;
using Tarnwick::SizeMode;
using Tarnwick::SortKey;
using Clock = std::chrono::steady_clock;

const char* const usage = "usage: velorin-folder FOLDER|--synthetic N [--sort KEY[:asc|:desc]] "
                          "[--mode logical|allocated|cloud]\n";

struct Arguments {
    std::optional<std::string> folder;
    std::optional<int64_t> synthetic;
    FolderTableDataSource::Order order;
    SizeMode mode = SizeMode::logical;
};

std::optional<SortKey> keyNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, SortKey> keys[] = {
        {"name", SortKey::name},         {"size", SortKey::size},   {"items", SortKey::items},
        {"modified", SortKey::modified}, {"added", SortKey::added}, {"kind", SortKey::kind}};
    for (const auto& [text, key] : keys)
        if (text == name) return key;
    return std::nullopt;
}

std::optional<FolderTableDataSource::Order> parseOrder(std::string_view text) {
    const size_t colon = text.find(':');
    const auto key = keyNamed(text.substr(0, colon));
    if (!key) return std::nullopt;
    FolderTableDataSource::Order order{*key, *key == SortKey::name || *key == SortKey::kind};
    if (colon == std::string_view::npos) return order;
    const std::string_view direction = text.substr(colon + 1);
    if (direction != "asc" && direction != "desc") return std::nullopt;
    order.ascending = direction == "asc";
    return order;
}

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if (argument == "--sort" && hasValue) {
            const auto order = parseOrder(argv[++index]);
            if (!order) return std::nullopt;
            arguments.order = *order;
        } else if (argument == "--mode" && hasValue) {
            const std::string_view mode = argv[++index];
            if (mode == "logical") arguments.mode = SizeMode::logical;
            else if (mode == "allocated") arguments.mode = SizeMode::allocated;
            else if (mode == "cloud") arguments.mode = SizeMode::cloud;
            else return std::nullopt;
        } else if (argument == "--synthetic" && hasValue) {
            char* end = nullptr;
            const long long count = std::strtoll(argv[++index], &end, 10);
            if (*end != '\0' || count < 0 || count > 100'000'000) return std::nullopt;
            arguments.synthetic = count;
        } else if (!argument.starts_with("--") && !arguments.folder) {
            arguments.folder = std::string(argument);
        } else {
            return std::nullopt;
        }
    }
    if (arguments.folder.has_value() == arguments.synthetic.has_value()) return std::nullopt;
    return arguments;
}

std::shared_ptr<const Tarnwick::ScanTree> scanFolder(const std::string& folder) {
    using namespace Tarnwick;
    ScanOptions options(ScanScope(folder, ScanScope::listedDeviceOf(folder).value_or(0)));
    ScanSession session(ScanRoot::folder(folder), std::move(options), AdaptiveLister::standard(),
                        std::make_shared<SystemScanClock>(), std::nullopt);
    session.start();
    auto outcome = session.result().get();
    if (!outcome) return nullptr;
    return outcome->tree;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// GNU sort over the children as "size<TAB>name" lines, in the order the key asks for; its milliseconds.
std::optional<double> peerSort(const Tarnwick::ScanTree& tree, SortKey key, SizeMode mode) {
    QTemporaryDir folder;
    if (!folder.isValid()) return std::nullopt;
    const std::string path = folder.filePath(QStringLiteral("children.tsv")).toStdString();
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return std::nullopt;
    for (int32_t child : tree.children(0)) {
        const std::string_view name = tree.rawName(child);
        std::fprintf(out, "%llu\t%.*s\n", (unsigned long long)tree.sizeInMode(child, mode), int(name.size()),
                     name.data());
    }
    std::fclose(out);
    std::vector<std::string> words{"sort", "-t\t"};
    if (key == SortKey::size) {
        words.insert(words.end(), {"-k1,1nr", "-k2,2"});
    } else {
        words.push_back("-k2,2");
    }
    words.insert(words.end(), {"-o", "/dev/null", path});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto started = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "sort", nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return millisecondsSince(started);
}

} // namespace

int main(int argc, char** argv) {
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::fputs(usage, stderr);
        return 2;
    }
    QCoreApplication application(argc, argv);
    const auto tree = arguments->synthetic ? SyntheticFolder::make(*arguments->synthetic) : scanFolder(*arguments->folder);
    if (!tree) {
        std::fprintf(stderr, "velorin-folder: cannot scan %s\n", arguments->folder->c_str());
        return 1;
    }

    Sondrel::ThreadPoolExecutor background(Sondrel::ThreadPoolExecutor::Priority::userInitiated);
    Sondrel::GuiExecutor gui;
    const auto data =
        FolderTableDataSource::make(tree, 0, FolderTableDataSource::tableThreshold, background, gui);
    data->setSort(arguments->order);
    data->setMode(arguments->mode);
    std::optional<double> readyAfter;
    const auto started = Clock::now();
    data->onChildrenReady = [&](int32_t) {
        readyAfter = millisecondsSince(started);
        application.quit();
    };
    const std::vector<int32_t>* rows = data->children(0);
    const bool synchronous = rows != nullptr;
    double sortMs = millisecondsSince(started);
    if (!synchronous) {
        application.exec();
        rows = data->children(0);
        sortMs = readyAfter.value_or(sortMs);
    }

    if (!arguments->synthetic) {
        for (int32_t row : *rows) {
            std::string line;
            for (FolderColumn column : Sondrel::allFolderColumns) {
                if (!line.empty() || column != FolderColumn::name) line += '\t';
                line += data->cellText(column, row, false).toStdString();
            }
            std::printf("%s\n", line.c_str());
        }
    }
    std::printf("result rows=%zu sorted=%s sort_ms=%.1f", rows->size(), synchronous ? "sync" : "background", sortMs);
    if (arguments->synthetic) {
        const auto peer = peerSort(*tree, arguments->order.key, arguments->mode);
        if (peer) std::printf(" peer_ms=%.1f", *peer);
        else std::printf(" peer_ms=none");
    }
    std::printf("\n");
    return 0;
}
