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
// Names and paths are quoted for a shell.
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

#include <chrono>

#include <QEventLoop>
#include <QTimer>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/AppSettings.h"
#include "Sondrel/model/ModelParts.h"
#include "Tarnwick/support/ShellEscaper.h"
#include "Sondrel/model/ByteCountFormat.h"
#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/MemoryDefaultsStore.h"

namespace {

using Sondrel::LaunchOptions;

constexpr off_t settingsSizeLimit = 16 * 1024 * 1024;

struct Request {
    std::vector<uint64_t> counts;
    std::optional<std::string> settingsFile;
    bool live = false;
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
    std::printf("model destination=%s scan_store=%s volumes=%zu composed_seconds=%.6f\n",
                model->destination().description().c_str(),
                model->scanStore ? shellQuoted(model->scanStore->directory()).c_str() : "none", model->volumes().size(),
                composed);
    for (const auto& volume : model->volumes())
        std::printf("volume %s %s startup=%s network=%s\n", shellQuoted(volume.name).c_str(), shellQuoted(volume.path).c_str(),
                    yesNo(volume.isStartup), yesNo(volume.isNetwork));
    printSettings(model->settings().toData());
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
    if (request->live)
        if (const int failed = printLive(*request); failed != 0) return failed;
    for (uint64_t count : request->counts) printBytes(count);
    if (stored) printSettings(*stored);
    return 0;
}
