// velorin-diagnostics: how fast the shared diagnostics log takes lines from many threads, beside the
// floor of one thread appending lines of the same length with one open, write and close each; and how
// long the problem-report package takes.
//
//   velorin-diagnostics [--threads T] [--lines N] [--pad K] --known PATH [--report DIR [--with-paths]]
//
// Thread t logs N messages "Line <t>-<i> at <PATH>" (then a space and K "x" when K > 0) naming [PATH].
// With --report the package is made into DIR: `report path=<zip> entries=<n> bytes=<b> seconds=<s>`.
// Last line: `result lines=… threads=… seconds=… lines_per_second=… floor_lines_per_second=… files=… bytes=…`.
// The log lies in the application's log folder ($XDG_STATE_HOME/Sondrel): point XDG_STATE_HOME and
// XDG_CONFIG_HOME at scratch folders to keep the measurement away from your own log.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSysInfo>

#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/reports/ProblemReport.h"

namespace {

using namespace Sondrel;

struct Arguments {
    int threads = 1;
    long lines = 1000;
    long pad = 0;
    std::string known;
    std::optional<std::string> reportFolder;
    bool withPaths = false;
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--threads" && hasValue) arguments.threads = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--lines" && hasValue) arguments.lines = std::max(0L, std::atol(argv[++i]));
        else if (argument == "--pad" && hasValue) arguments.pad = std::max(0L, std::atol(argv[++i]));
        else if (argument == "--known" && hasValue) arguments.known = argv[++i];
        else if (argument == "--report" && hasValue) arguments.reportFolder = argv[++i];
        else if (argument == "--with-paths") arguments.withPaths = true;
        else return std::nullopt;
    }
    if (arguments.known.empty()) return std::nullopt;
    return arguments;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string message(const Arguments& arguments, int thread, long index) {
    std::string text = "Line " + std::to_string(thread) + "-" + std::to_string(index) + " at " + arguments.known;
    if (arguments.pad > 0) text += " " + std::string(size_t(arguments.pad), 'x');
    return text;
}

// The length of the newest line in the current log file, or 0.
size_t lastLineLength(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info {};
    std::string tail;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        const off_t want = std::min<off_t>(info.st_size, 1 << 20);
        tail.resize(size_t(want));
        const ssize_t got = ::pread(fd, tail.data(), size_t(want), info.st_size - want);
        tail.resize(got > 0 ? size_t(got) : 0);
    }
    ::close(fd);
    if (tail.size() < 2) return 0;
    const size_t previous = tail.rfind('\n', tail.size() - 2);
    return previous == std::string::npos ? tail.size() : tail.size() - previous - 1;
}

// One thread appending `count` lines of `length` bytes, each with its own open, write and close.
double floorLinesPerSecond(const std::string& folder, long count, size_t length) {
    const std::string scratch = folder + "/floor-scratch.log";
    const std::string line(std::max<size_t>(length, 1) - 1, 'y');
    const std::string whole = line + "\n";
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        const int fd = ::open(scratch.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) break;
        if (::write(fd, whole.data(), whole.size()) < 0) {
            ::close(fd);
            break;
        }
        ::close(fd);
    }
    const double seconds = secondsSince(start);
    ::unlink(scratch.c_str());
    return seconds > 0 ? double(count) / seconds : 0;
}

} // namespace

int main(int argc, char** argv) {
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::fprintf(stderr, "usage: velorin-diagnostics [--threads T] [--lines N] [--pad K] --known PATH "
                             "[--report DIR [--with-paths]]\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Sondrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Sondrel"));
    DiagnosticsLog& log = DiagnosticsLog::shared();
    const std::vector<std::string> paths{arguments->known};

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < arguments->threads; ++t) {
        threads.emplace_back([&, t] {
            for (long i = 0; i < arguments->lines; ++i)
                log.log(message(*arguments, t, i), paths, std::chrono::system_clock::now());
        });
    }
    for (std::thread& thread : threads) thread.join();
    const double seconds = secondsSince(start);
    const long total = long(arguments->threads) * arguments->lines;

    const std::vector<std::string> files = log.logFiles();
    long long bytes = 0;
    for (const std::string& file : files) {
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0) bytes += info.st_size;
    }
    const size_t lineLength = files.empty() ? 0 : lastLineLength(files.back());
    const double floor = floorLinesPerSecond(log.directory(), total, lineLength);

    if (arguments->reportFolder) {
        const auto reportStart = std::chrono::steady_clock::now();
        const std::string system = QSysInfo::prettyProductName().toStdString();
        const std::string version = appVersionText().toStdString();
        const auto made = makeProblemReport(arguments->withPaths, log, *arguments->reportFolder, "Velorin", version, system,
                                            std::chrono::system_clock::now());
        const double reportSeconds = secondsSince(reportStart);
        if (!made) {
            std::printf("report failed error=%s\n", made.error().message().c_str());
            return 2;
        }
        struct stat info {};
        ::stat(made->c_str(), &info);
        const size_t entries = 1 + log.logFiles().size() + (arguments->withPaths ? 1 : 0);
        std::printf("report path=%s entries=%zu bytes=%lld seconds=%.3f\n", made->c_str(), entries,
                    (long long)info.st_size, reportSeconds);
    }
    std::printf("result lines=%ld threads=%d seconds=%.3f lines_per_second=%.0f floor_lines_per_second=%.0f files=%zu "
                "bytes=%lld\n",
                total, arguments->threads, seconds, seconds > 0 ? double(total) / seconds : 0.0, floor, files.size(), bytes);
    return 0;
}
