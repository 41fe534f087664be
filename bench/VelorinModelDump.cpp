// velorin-model-dump: prints what the application model makes of its inputs, one line per fact, so that
// scripts and reviewers can check it without the window.
//
//   velorin-model-dump [launch options…] [--bytes N…] [--settings FILE] [--live [--set KEY=VALUE]…]
//
// Always: one `launch …` line of the launch options as LaunchOptions::current() reads this process's
// arguments. --bytes: one `bytes …` line per number. --settings: FILE's bytes read as the stored
// "settings.v1" value, printed key by key (`settings …`) and as the JSON a save writes (`settings-json …`).
// --live: the running application's model, composed against this system with the XDG folders of the
// environment: one `model …` line, one `volume …` line per mounted volume and the model's settings as
// --settings prints them. Each --set KEY=VALUE (a settings key, "insights.<key>" for the insight
// settings, and a JSON value) changes one setting through the model first, which saves it.
// With --live also the saved scans, newest first (`saved …`); --open-last opens the first through the
// model and times it against the store's load alone (`active …`); --scan-root PATH prints the root the
// model makes of PATH (`scan-root …`). Names, paths and identity keys are quoted for a shell.
// With the launch option -SondrelSampleData YES (and -SondrelIncomplete, -SondrelTwoScans): the sample
// model as the application builds it: one `model …` line, a `total …` line per insight total, an
// `insight …` line per insight list, the `saved …` lines, and with --find QUERY the name search of the
// command palette through the model (`names …`).
// Texts are British English.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>

#include <QEventLoop>
#include <QTimer>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/AppSettings.h"
#include "Sondrel/model/ModelParts.h"
#include "Sondrel/model/ScanRootPaths.h"
#include "Tarnwick/support/paths/ShellEscaper.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"

namespace {

using Sondrel::LaunchOptions;

constexpr off_t settingsSizeLimit = 16 * 1024 * 1024;

struct Request {
    std::vector<uint64_t> counts;
    std::optional<std::string> settingsFile;
    bool live = false;
    bool openLast = false;
    std::optional<std::string> scanRootPath;
    std::optional<std::string> find;
    std::vector<std::pair<std::string, std::string>> changes; // --set KEY=VALUE
};

const char* yesNo(bool value) { return value ? "yes" : "no"; }

std::string orNone(const std::optional<std::string>& value) { return value ? *value : "none"; }

std::optional<uint64_t> parseCount(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Our own options; launch options (key and value) are left to LaunchOptions.
std::optional<Request> parseRequest(int argc, char** argv) {
    Request request;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--bytes") {
            while (index + 1 < argc && argv[index + 1][0] != '-') {
                const auto count = parseCount(argv[++index]);
                if (!count) {
                    std::fprintf(stderr, "velorin-model-dump: not a byte count: %s\n", argv[index]);
                    return std::nullopt;
                }
                request.counts.push_back(*count);
            }
        } else if (argument == "--settings") {
            if (index + 1 >= argc) {
                std::fprintf(stderr, "velorin-model-dump: --settings needs a file\n");
                return std::nullopt;
            }
            request.settingsFile = argv[++index];
        } else if (argument == "--live") {
            request.live = true;
        } else if (argument == "--open-last") {
            request.openLast = true;
        } else if (argument == "--scan-root") {
            if (index + 1 >= argc) {
                std::fprintf(stderr, "velorin-model-dump: --scan-root needs a path\n");
                return std::nullopt;
            }
            request.scanRootPath = argv[++index];
        } else if (argument == "--find") {
            if (index + 1 >= argc) {
                std::fprintf(stderr, "velorin-model-dump: --find needs a query\n");
                return std::nullopt;
            }
            request.find = argv[++index];
        } else if (argument == "--set") {
            const std::string_view change = index + 1 < argc ? std::string_view(argv[index + 1]) : std::string_view();
            const size_t equals = change.find('=');
            if (equals == std::string_view::npos || equals == 0) {
                std::fprintf(stderr, "velorin-model-dump: --set needs KEY=VALUE\n");
                return std::nullopt;
            }
            request.changes.emplace_back(change.substr(0, equals), change.substr(equals + 1));
            ++index;
        }
    }
    return request;
}

// The file's bytes: a regular file, not followed through a link, at most settingsSizeLimit bytes.
std::optional<QByteArray> readSettingsFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    std::optional<QByteArray> bytes;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= settingsSizeLimit) {
        QByteArray data(static_cast<qsizetype>(status.st_size), '\0');
        off_t done = 0;
        while (done < status.st_size) {
            const ssize_t got = ::pread(descriptor, data.data() + done, static_cast<size_t>(status.st_size - done), done);
            if (got <= 0) break;
            done += got;
        }
        data.truncate(static_cast<qsizetype>(done));
        bytes = std::move(data);
    }
    ::close(descriptor);
    return bytes;
}

void printLaunch(const LaunchOptions& options) {
    std::printf("launch useSampleData=%s initialScreen=%s appearance=%s frameRecording=%s sampleIncomplete=%s "
                "sampleTwoScans=%s columnsKey=%s\n",
                yesNo(options.useSampleData),
                options.initialScreen ? std::string(Sondrel::rawValue(*options.initialScreen)).c_str() : "none",
                options.appearance ? std::string(Sondrel::rawValue(*options.appearance)).c_str() : "none",
                yesNo(options.frameRecording), yesNo(options.sampleIncomplete), yesNo(options.sampleTwoScans),
                orNone(options.sampleColumnsKey).c_str());
}

void printBytes(uint64_t count) {
    std::printf("bytes %llu decimal=\"%s\" binary=\"%s\" exact=\"%s\"\n", static_cast<unsigned long long>(count),
                qPrintable(Sondrel::formatByteCount(count, false)), qPrintable(Sondrel::formatByteCount(count, true)),
                qPrintable(Sondrel::formatExactByteCount(count)));
}

void printSettings(const QByteArray& stored) {
    Sondrel::MemoryDefaultsStore store;
    store.setValue(Sondrel::AppSettings::storageKey, stored);
    const Sondrel::AppSettings settings = Sondrel::AppSettings::load(&store);
    const QByteArray written = settings.toData();
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(written.cbegin(), written.cend());
    std::string line = "settings";
    for (const auto& [key, value] : json.items()) {
        if (key == "insights") {
            for (const auto& [insightKey, insightValue] : value.items())
                line += " insights." + insightKey + "=" + insightValue.dump();
        } else {
            line += " " + key + "=" + value.dump();
        }
    }
    std::printf("%s\nsettings-json %s\n", line.c_str(), written.constData());
}

std::string shellQuoted(std::string_view text) { return Tarnwick::ShellEscaper::quote(text); }

// The settings with one key changed, or nothing when the key or value does not fit.
std::optional<Sondrel::AppSettings> changed(const Sondrel::AppSettings& settings, const std::string& key,
                                            const std::string& value) {
    const nlohmann::json parsed = nlohmann::json::parse(value, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    const QByteArray data = settings.toData();
    nlohmann::json json = nlohmann::json::parse(data.cbegin(), data.cend());
    nlohmann::json* target = &json;
    std::string_view name = key;
    if (name.starts_with("insights.")) {
        target = &json["insights"];
        name.remove_prefix(9);
    }
    if (!target->contains(name)) return std::nullopt;
    (*target)[std::string(name)] = parsed;
    auto read = Sondrel::AppSettings::fromJson(json);
    if (!read) return std::nullopt;
    return *read;
}

// Runs the event loop until the first volume list has been applied, or ten seconds have passed.
void waitForVolumes(const Sondrel::AppModel& model) {
    QEventLoop loop;
    QObject::connect(&model.observation, &Sondrel::ObservationRegistrar::changed, &loop, [&loop](int id) {
        if (id == static_cast<int>(Sondrel::AppModelProperty::volumes)) loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the event loop until `done` has been called.
void runUntil(const std::function<void(std::function<void()>)>& start) {
    QEventLoop loop;
    bool finished = false;
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished) loop.exec();
}

void printSaved(const Sondrel::AppModel& model) {
    for (const auto& summary : model.savedScans()) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(summary.scannedAt.time_since_epoch());
        std::printf("saved %s %lld completed=%s items=%lld\n", shellQuoted(summary.root.identityKey()).c_str(),
                    static_cast<long long>(seconds.count()), yesNo(summary.completed),
                    static_cast<long long>(summary.itemCount));
    }
}

// The store's load alone: the least an open through the model can take.
double loadFloor(const Tarnwick::ScanStore& store, const Tarnwick::ScanRoot& root) {
    const auto started = std::chrono::steady_clock::now();
    const auto loaded = store.load(root);
    return loaded ? secondsSince(started) : 0;
}

void printOpenLast(Sondrel::AppModel& model) {
    if (model.savedScans().empty() || !model.scanStore) {
        std::printf("active none\n");
        return;
    }
    const Tarnwick::SavedScanSummary summary = model.savedScans().front();
    const double floorBefore = loadFloor(*model.scanStore, summary.root);
    std::optional<double> opened;
    const auto started = std::chrono::steady_clock::now();
    const auto connection = QObject::connect(&model.observation, &Sondrel::ObservationRegistrar::changed, [&](int id) {
        if (id == static_cast<int>(Sondrel::AppModelProperty::activeRoot) && !opened) opened = secondsSince(started);
    });
    runUntil([&](std::function<void()> done) { model.openSavedScan(summary, false, std::move(done)); });
    const double indexed = secondsSince(started);
    QObject::disconnect(connection);
    const double floor = std::min(floorBefore, loadFloor(*model.scanStore, summary.root));
    const auto active = model.activeScan();
    std::printf("active %s items=%d name_index=%s open_seconds=%.6f index_seconds=%.6f load_floor_seconds=%.6f\n",
                shellQuoted(active ? active->root.identityKey() : "none").c_str(),
                active && active->tree ? active->tree->nodeCount() : 0, yesNo(model.activeNameIndex() != nullptr),
                opened.value_or(0), indexed, floor);
}

void printScanRoot(const Sondrel::AppModel& model, const std::string& path) {
    const auto root = model.scanRoot(Sondrel::ScanRootPaths::fileUrl(path));
    if (!root) {
        std::printf("scan-root none\n");
    } else if (std::holds_alternative<Tarnwick::ScanRoot::StartupDisk>(root->value)) {
        std::printf("scan-root startup\n");
    } else if (const auto* volume = std::get_if<Tarnwick::ScanRoot::Volume>(&root->value)) {
        std::printf("scan-root volume %s %s\n", shellQuoted(volume->path).c_str(), shellQuoted(volume->uuid).c_str());
    } else {
        std::printf("scan-root folder %s\n", shellQuoted(root->path()).c_str());
    }
}

int printLive(const Request& request) {
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<Sondrel::AppModel> model = Sondrel::AppModel::makeLive();
    const double composed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    waitForVolumes(*model);
    // Every change is checked before the first is made, so that a bad one changes nothing.
    std::vector<Sondrel::AppSettings> steps;
    Sondrel::AppSettings settings = model->settings();
    for (const auto& [key, value] : request.changes) {
        const auto next = changed(settings, key, value);
        if (!next) {
            std::fprintf(stderr, "velorin-model-dump: cannot set %s to %s\n", key.c_str(), value.c_str());
            return 2;
        }
        settings = *next;
        steps.push_back(settings);
    }
    for (auto& step : steps) model->setSettings(std::move(step));
    std::printf("model destination=%s scan_store=%s volumes=%zu startup_disk=%s composed_seconds=%.6f\n",
                model->destination().description().c_str(),
                model->scanStore ? shellQuoted(model->scanStore->directory()).c_str() : "none", model->volumes().size(),
                shellQuoted(model->startupDiskName()).c_str(), composed);
    for (const auto& volume : model->volumes())
        std::printf("volume %s %s startup=%s network=%s\n", shellQuoted(volume.name).c_str(), shellQuoted(volume.path).c_str(),
                    yesNo(volume.isStartup), yesNo(volume.isNetwork));
    printSettings(model->settings().toData());
    runUntil([&](std::function<void()> done) { model->loadSavedScans(std::move(done)); });
    printSaved(*model);
    if (request.openLast) printOpenLast(*model);
    if (request.scanRootPath) printScanRoot(*model, *request.scanRootPath);
    model->prepareToQuit();
    return 0;
}

std::string emptyStateText(const std::optional<Sondrel::EmptyStateKind>& state) {
    return state ? state->description() : "none";
}

std::string contentText(const Sondrel::InsightContent& content) {
    using Case = Sondrel::InsightContent::Case;
    switch (content.kind) {
    case Case::rows: return "rows";
    case Case::computing: return "computing";
    case Case::checking: return "checking";
    case Case::empty: return "empty:" + emptyStateText(content.state);
    }
    return "none";
}

void printTotals(const Sondrel::AppModel& model) {
    for (const auto& [kind, total] : model.insightTotals()) {
        const std::string name(Sondrel::rawValue(kind));
        if (const auto* bytes = std::get_if<Sondrel::InsightTotal::Bytes>(&total.value))
            std::printf("total %s bytes %llu\n", name.c_str(), static_cast<unsigned long long>(bytes->value));
        else
            std::printf("total %s count %lld\n", name.c_str(),
                        static_cast<long long>(std::get<Sondrel::InsightTotal::Count>(total.value).value));
    }
}

void printFind(const Sondrel::AppModel& model, const std::string& query) {
    const auto index = model.activeNameIndex();
    const auto scan = model.activeScan();
    if (!index || !scan || !scan->tree) {
        std::printf("names none\n");
        return;
    }
    const Tarnwick::NameSearchResults found = model.nameSearcher(*index, query);
    const std::string first = found.files.empty() ? "none" : shellQuoted(scan->tree->fullPath(found.files.front()));
    std::printf("names folders=%zu files=%zu first_file=%s\n", found.folders.size(), found.files.size(), first.c_str());
}

int printSample(const Request& request, const LaunchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const auto model = Sondrel::AppModel::makeSample(options.sampleIncomplete, options.sampleTwoScans);
    const double composed = secondsSince(started);
    const auto scan = model->activeScan();
    const auto tree = scan ? scan->tree : nullptr;
    std::printf("model destination=%s title=%s empty_state=%s active=%s items=%d logical=%llu completed=%s issues=%zu "
                "could_free=%llu photos=%llu composed_seconds=%.6f\n",
                model->destination().description().c_str(), shellQuoted(model->destinationTitle().toStdString()).c_str(),
                emptyStateText(model->emptyState()).c_str(), shellQuoted(scan ? scan->root.identityKey() : "none").c_str(),
                tree ? tree->nodeCount() : 0, static_cast<unsigned long long>(tree ? tree->size(0).logical : 0),
                yesNo(scan && scan->completed), scan ? scan->issues.size() : size_t(0),
                static_cast<unsigned long long>(model->couldFree()),
                static_cast<unsigned long long>(model->photosEstimate() ? model->photosEstimate()->total : 0), composed);
    printTotals(*model);
    for (Sondrel::InsightKind kind : Sondrel::allInsightKinds) {
        const auto& rows = model->insightRows();
        const auto found = rows.find(kind);
        std::printf("insight %s rows=%zu content=%s\n", std::string(Sondrel::rawValue(kind)).c_str(),
                    found == rows.end() ? size_t(0) : found->second->size(), contentText(model->insightContent(kind)).c_str());
    }
    printSaved(*model);
    if (request.find) printFind(*model, *request.find);
    model->prepareToQuit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    LaunchOptions::keepProcessArguments(argc, argv);
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    const auto request = parseRequest(argc, argv);
    if (!request) return 2;
    std::optional<QByteArray> stored;
    if (request->settingsFile) {
        stored = readSettingsFile(*request->settingsFile);
        if (!stored) {
            std::fprintf(stderr, "velorin-model-dump: cannot read %s as a regular file of at most %lld bytes\n",
                         request->settingsFile->c_str(), static_cast<long long>(settingsSizeLimit));
            return 1;
        }
    }

    printLaunch(LaunchOptions::current());
    if (LaunchOptions::current().useSampleData)
        if (const int failed = printSample(*request, LaunchOptions::current()); failed != 0) return failed;
    if (request->live)
        if (const int failed = printLive(*request); failed != 0) return failed;
    for (uint64_t count : request->counts) printBytes(count);
    if (stored) printSettings(*stored);
    return 0;
}
