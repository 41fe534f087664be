// velorin-report: makes the CSV list, the PDF report and the report pictures of a scan without the window,
// and says how long each took.
//
//   velorin-report (--sample | FOLDER) [--csv KIND FILE] [--pdf FILE] [--png FILE (--explore | --overview)]
//                  [--export (csv | pdf | image) FILE [--list KIND | --explore]] [--all-items] [--hide-names] [--binary]
//
// FOLDER is scanned and its insights worked out first (the sample result needs no scan). --csv writes the
// insight list KIND (developerClutter, bigForgotten, largestFiles, oldInstallers, emptyFolders; the others
// are made by later passes and are empty here) titled with its title; --pdf writes the report page; --png
// writes the picture of Explore's map (of the root) or of the Overview. --export shows the insight list
// KIND, Explore or (without either) the Overview in the application's model and runs the model's export
// command, its save panel answering FILE with the --hide-names and --all-items options. Lines:
//   csv path=<file> rows=<n> bytes=<b> seconds=<s>
//   pdf path=<file> pages=<n> items=<n> bytes=<b> seconds=<s>
//   png path=<file> width=<px> height=<px> bytes=<b> seconds=<s>
//   export outcome=saved path=<file> | export outcome=failed message=<text> | export outcome=none
//   result nodes=<n> scan_seconds=<s>
// A report that cannot be made prints `failed message=<text>` and exits 2, as does a failed export; wrong
// arguments exit 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QFile>

#include "Ellesmoor/AccessTimeLastUsedProvider.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/InsightKind.h"
#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/reports/CsvReport.h"
#include "Sondrel/reports/export/PdfReport.h"
#include "Sondrel/reports/ReportFacts.h"
#include "Sondrel/reports/ReportWriter.h"
#include "Sondrel/model/base/InsightTitle.h"
#include "Tarnwick/insights/InsightsEngine.h"
#include "Tarnwick/platform/UserFolderTable.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/rules/ClutterRuleSet.h"
#include "Tarnwick/support/paths/ProtectedPathTable.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanScope.h"
#include "Tarnwick/scan/ScanSession.h"
#include "Tarnwick/support/samples/SampleTrees.h"
#include "Tarnwick/support/UserHome.h"

namespace {

using namespace Sondrel;
using Tarnwick::ScanResult;
using Tarnwick::ScanTree;

// Scans a folder, or takes the sample result, and turns its insight lists into report files,
// printing a line for each one made. main parses the arguments, obtains the scan and the rows,
// then makes the CSV, the PDF, the picture and the export in that fixed order, whatever the order
// of the options. The CSV and the PDF are made straight from the rows; the picture and the export
// go through one AppModel filled with a copy of them. The first failure ends the run, so later
// reports and the closing result line are not printed.
struct Arguments {
    bool sample = false;
    std::optional<std::string> folder;
    std::optional<InsightKind> csvKind;
    std::string csvPath;
    std::optional<std::string> pdfPath;
    std::optional<std::string> pngPath;
    bool pngExplore = false;
    std::optional<std::string> exportFormat;
    std::string exportPath;
    std::optional<InsightKind> exportList;
    bool exportExplore = false;
    bool allItems = false;
    bool hideNames = false;
    bool binary = false;
};

// Reads the options in a single pass and checks how they combine after the loop, so their order on
// the command line is free. An option that lacks its values fails its own branch, falls to the
// last else and makes the whole call invalid. A repeated option with a value overwrites the
// earlier one, but a second folder is refused.
std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--sample") arguments.sample = true;
        else if (argument == "--all-items") arguments.allItems = true;
        else if (argument == "--hide-names") arguments.hideNames = true;
        else if (argument == "--binary") arguments.binary = true;
        else if (argument == "--csv" && i + 2 < argc) {
            // Both values are known to exist here. For `velorin-report --sample --csv largestFiles
            // out.csv`, argc is 5 and i is 2, so i + 2 = 4 is in range; without the file name argc
            // is 4 and the call is refused.
            arguments.csvKind = insightKindFromRaw(argv[i + 1]);
            if (!arguments.csvKind) return std::nullopt;
            arguments.csvPath = argv[i + 2];
            i += 2;
        } else if (argument == "--pdf" && i + 1 < argc) arguments.pdfPath = argv[++i];
        else if (argument == "--png" && i + 2 < argc) {
            arguments.pngPath = argv[i + 1];
            const std::string_view source = argv[i + 2];
            if (source != "--explore" && source != "--overview") return std::nullopt;
            arguments.pngExplore = source == "--explore";
            // Skips the file and the source. An --explore given here is thereby used up and does
            // not reach the later branch, which sets exportExplore for --export.
            i += 2;
        } else if (argument == "--export" && i + 2 < argc) {
            arguments.exportFormat = argv[i + 1];
            if (*arguments.exportFormat != "csv" && *arguments.exportFormat != "pdf" && *arguments.exportFormat != "image")
                return std::nullopt;
            arguments.exportPath = argv[i + 2];
            i += 2;
        } else if (argument == "--list" && i + 1 < argc) {
            arguments.exportList = insightKindFromRaw(argv[++i]);
            if (!arguments.exportList) return std::nullopt;
        } else if (argument == "--explore") arguments.exportExplore = true;
        else if (!argument.starts_with("--") && !arguments.folder) arguments.folder = std::string(argument);
        else return std::nullopt;
    }
    // Exactly one source is required: equal values mean that both were given (true and true) or
    // neither (false and false).
    if (arguments.sample == arguments.folder.has_value()) return std::nullopt;
    // Checked after the loop, so --list may stand before the --export it belongs to.
    if ((arguments.exportList || arguments.exportExplore) && !arguments.exportFormat) return std::nullopt;
    if (arguments.exportList && arguments.exportExplore) return std::nullopt;
    return arguments;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs one scan to its end on the calling thread's time: start sets it going and get blocks until
// the outcome is there. A failed scan becomes nullopt and its reason is dropped, so main reports
// one general message.
std::optional<ScanResult> scanFolder(const std::string& folder) {
    // When no device can be read, the scope is given 0 and the scan still runs; a folder that
    // cannot be scanned shows up in the outcome.
    const auto device = Tarnwick::ScanScope::listedDeviceOf(folder);
    Tarnwick::ScanOptions options(Tarnwick::ScanScope(folder, device.value_or(0)));
    Tarnwick::ScanSession session(Tarnwick::ScanRoot::folder(folder), std::move(options),
                                  Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(),
                                  std::nullopt);
    session.start();
    auto outcome = session.result().get();
    if (!outcome) return std::nullopt;
    return std::move(*outcome);
}

// Wraps the process environment as a lookup function. An unset variable gives nullopt while one
// set to nothing gives an empty string, so the two stay distinguishable for XdgEnvironment.
Tarnwick::XdgEnvironment environmentOf(const std::string& home) {
    return Tarnwick::XdgEnvironment(
        [](std::string_view name) -> std::optional<std::string> {
            // The view need not end in a null byte, which getenv requires, hence the copy into a
            // string.
            const char* value = std::getenv(std::string(name).c_str());
            if (!value) return std::nullopt;
            return std::string(value);
        },
        home);
}

// The node is an index into this very tree, so a row must be made from the tree whose report named
// the node. The row also records the tree's generation.
InsightRow rowOf(const ScanTree& tree, int32_t node) {
    InsightRow row;
    row.setPath(tree.fullPath(node));
    row.setName(tree.name(node));
    row.generation = tree.generation();
    row.size = tree.size(node);
    row.tags = displayTags(tree.flags(node), row.size.allocated, false);
    return row;
}

// The insight lists this program can make on its own, as rows.
std::map<InsightKind, std::vector<InsightRow>> insightRows(const ScanTree& tree) {
    const std::string& home = Tarnwick::UserHome::path();
    // If the rules cannot be loaded, an empty set is used in their place and the run goes on.
    auto rules = Tarnwick::ClutterRuleSet::fromResource();
    const Ellesmoor::AccessTimeLastUsedProvider lastUsed;
    const Tarnwick::InsightsReport report = Tarnwick::InsightsEngine::runFiltered(
        tree, rules ? *rules : Tarnwick::ClutterRuleSet(), Tarnwick::InsightSettings(), lastUsed, home,
        std::chrono::system_clock::now(), {}, Tarnwick::UserFolderTable::linux(environmentOf(home)),
        Tarnwick::ProtectedPathTable::current());
    // A kind gets its key when its first row is pushed, so an empty list has no entry at all.
    // Readers must use find and treat a missing kind as an empty list.
    std::map<InsightKind, std::vector<InsightRow>> rows;
    for (const auto& match : report.clutter) rows[InsightKind::developerClutter].push_back(rowOf(tree, match.node));
    for (const auto& item : report.bigForgotten) rows[InsightKind::bigForgotten].push_back(rowOf(tree, item.node));
    for (const int32_t node : report.largestFiles) rows[InsightKind::largestFiles].push_back(rowOf(tree, node));
    for (const int32_t node : report.oldInstallers) rows[InsightKind::oldInstallers].push_back(rowOf(tree, node));
    for (const int32_t node : report.emptyFolders) rows[InsightKind::emptyFolders].push_back(rowOf(tree, node));
    return rows;
}

// The application's own writer: the earlier file stays unless the new one is whole, and what is not a
// regular file is never written through.
bool writeFile(const std::string& path, const QByteArray& bytes) {
    return ReportWriter::write(QString::fromLocal8Bit(path.c_str()), bytes);
}

// The message goes to standard output like the other result lines, and the 2 is handed up through
// the callers as the exit status.
int fail(const std::string& message) {
    std::printf("failed message=%s\n", message.c_str());
    return 2;
}

// The application's model over the scan and its lists, as the window would hold them.
std::unique_ptr<AppModel> modelOf(const ScanResult& scan, std::map<InsightKind, std::vector<InsightRow>> rows,
                                  bool binary) {
    // The rows came in by value, so moving the lists out below leaves main's own map untouched.
    auto model = std::make_unique<AppModel>(nullptr);
    model->changeSettings([binary](AppSettings& settings) { settings.useBinaryUnits = binary; });
    model->adoptScanResult(scan, true);
    std::map<InsightKind, Sondrel::SharedRows> shared;
    for (auto& [kind, list] : rows) shared.emplace(kind, Sondrel::sharedRows(std::move(list)));
    model->setInsightRows(std::move(shared));
    return model;
}

// Shared by the picture and the export, so both set Explore up in the same way.
void showExplore(AppModel& model, const ScanResult& scan) {
    model.setDestination(Destination::explore());
    model.exploreModel(scan);
}

// Runs the event loop until `start` has called back.
template <typename T, typename Start>
T waitFor(Start start) {
    // T must be default-constructible, as the value exists before the answer. The callback refers
    // to the locals of this call, so it must not be run after waitFor has returned.
    T value{};
    QEventLoop loop;
    bool answered = false;
    start([&](T answer) {
        value = std::move(answer);
        answered = true;
        loop.quit();
    });
    // `start` may call back before it returns. The quit then comes before exec and is lost, so
    // entering the loop would wait for an answer already given.
    if (!answered) loop.exec();
    return value;
}

// Shows the wanted screen first, since reportImage is not told which one to draw. Returns 0, or
// the 2 from fail. The time printed covers drawing, writing and reading the size back.
int writePicture(AppModel& model, const ScanResult& scan, const Arguments& arguments) {
    const auto start = std::chrono::steady_clock::now();
    if (arguments.pngExplore) showExplore(model, scan);
    else model.setDestination(Destination::overview());
    const auto png = waitFor<std::optional<QByteArray>>([&](auto done) { model.reportImage(std::move(done)); });
    if (!png) return fail("The picture could not be made.");
    if (!writeFile(*arguments.pngPath, *png)) return fail("The PNG file could not be written.");
    // The model hands over encoded bytes alone, so they are decoded again to learn the width and
    // height in pixels.
    const QImage picture = QImage::fromData(*png, "PNG");
    std::printf("png path=%s width=%d height=%d bytes=%lld seconds=%.3f\n", arguments.pngPath->c_str(), picture.width(),
                picture.height(), (long long)png->size(), secondsSince(start));
    return 0;
}

// Puts the model on the screen to be exported, answers its save panel in advance, runs the command
// and turns the outcome into a line and an exit status. With neither a list nor Explore asked for,
// the Overview is exported.
int runExport(AppModel& model, const ScanResult& scan, const Arguments& arguments) {
    if (arguments.exportList) model.setDestination(Destination::insight(*arguments.exportList));
    else if (arguments.exportExplore) showExplore(model, scan);
    else model.setDestination(Destination::overview());
    const ReportWriter::Choice choice{QString::fromLocal8Bit(arguments.exportPath.c_str()),
                                      ReportOptions{.hideFileNames = arguments.hideNames, .allItems = arguments.allItems}};
    // Stands in for the save panel in two steps: the outer function takes the panel, and the one
    // it returns ignores both strings and answers at once with the prepared choice. The choice is
    // captured by value at both levels, so it does not depend on this function's locals.
    model.chooseReportPlace = [choice](ReportWriter::Panel) {
        return [choice](const QString&, const QString&, ReportWriter::ChoiceDone done) { done(choice); };
    };
    // Set inside the lambda and read after the wait, to tell a command that never began from one
    // that did.
    bool started = false;
    const auto outcome = waitFor<ReportWriter::Outcome>([&](auto done) {
        if (*arguments.exportFormat == "csv") started = model.exportListAsCSV(done);
        else if (*arguments.exportFormat == "pdf") started = model.exportPDFReport(done);
        else started = model.exportImage(done);
        // A command that did not start is answered here, so that waitFor does not wait on it
        // forever. This is also why `done` is passed on by copy above rather than moved.
        if (!started) done(ReportWriter::Outcome::cancelled());
    });
    // Not started and cancelled print the same line and count as success: nothing was saved, but
    // nothing failed either.
    if (!started) {
        std::printf("export outcome=none\n");
        return 0;
    }
    switch (outcome.kind) {
    case ReportWriter::Outcome::Case::saved:
        // The path is printed in the local 8-bit encoding, the one it was read in from the command
        // line; the failure message below is printed as UTF-8.
        std::printf("export outcome=saved path=%s\n", outcome.path.toLocal8Bit().constData());
        return 0;
    case ReportWriter::Outcome::Case::failed:
        std::printf("export outcome=failed message=%s\n", outcome.message.toUtf8().constData());
        return 2;
    case ReportWriter::Outcome::Case::cancelled: break;
    }
    std::printf("export outcome=none\n");
    return 0;
}

} // namespace

// Returns 1 for wrong arguments, before any scan or Qt object is made, 2 when a report fails, and
// 0 otherwise.
int main(int argc, char** argv) {
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::fprintf(stderr, "usage: velorin-report (--sample | FOLDER) [--csv KIND FILE] [--pdf FILE] "
                             "[--png FILE (--explore | --overview)] [--export (csv | pdf | image) FILE "
                             "[--list KIND | --explore]] [--all-items] [--hide-names] [--binary]\n");
        return 1;
    }
    // Must come before the QApplication, which picks its platform plugin as it is built. A value
    // the caller has set is kept; unset or empty becomes offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    const QString bundleName = QStringLiteral("Velorin");

    // Runs over the scan and the insights together, so scan_seconds holds both.
    const auto scanStart = std::chrono::steady_clock::now();
    std::optional<ScanResult> scan =
        arguments->sample ? std::optional<ScanResult>(Tarnwick::SampleTrees::sampleResult()) : scanFolder(*arguments->folder);
    // A result can come without a tree, and the tree is dereferenced on the next line.
    if (!scan || !scan->tree) return fail("The folder could not be scanned.");
    const auto rows = insightRows(*scan->tree);
    const double scanSeconds = secondsSince(scanStart);
    const ReportOptions options{.hideFileNames = arguments->hideNames, .allItems = arguments->allItems};

    if (arguments->csvKind) {
        const auto start = std::chrono::steady_clock::now();
        const auto found = rows.find(*arguments->csvKind);
        // Declared outside the conditional so that `list` can refer to it or to the found rows
        // without copying either.
        const std::vector<InsightRow> none;
        const std::vector<InsightRow>& list = found == rows.end() ? none : found->second;
        const QByteArray csv = makeCSVReport(list, *scan, options, insightTitle(*arguments->csvKind), arguments->binary, bundleName);
        if (!writeFile(arguments->csvPath, csv)) return fail("The CSV file could not be written.");
        std::printf("csv path=%s rows=%zu bytes=%lld seconds=%.3f\n", arguments->csvPath.c_str(), list.size(),
                    (long long)csv.size(), secondsSince(start));
    }
    if (arguments->pdfPath) {
        const auto start = std::chrono::steady_clock::now();
        const auto facts = ReportFacts::ofScan(*scan, arguments->binary);
        if (!facts) return fail("The scan's facts could not be counted.");
        // Ends up with four lists in a fixed order: big forgotten, largest files, old installers,
        // then developer clutter. A kind without rows still takes its place as an empty list.
        std::vector<std::vector<InsightRow>> lists;
        for (const InsightKind kind : {InsightKind::bigForgotten, InsightKind::largestFiles, InsightKind::oldInstallers}) {
            const auto found = rows.find(kind);
            lists.push_back(found == rows.end() ? std::vector<InsightRow>{} : found->second);
        }
        const auto clutter = rows.find(InsightKind::developerClutter);
        lists.push_back(clutter == rows.end() ? std::vector<InsightRow>{} : clutter->second);
        std::vector<InsightRow> items = selectReportItems(lists, {}, options.allItems, reportItemLimit);
        // Counted now because the items are moved into the page below and the vector can no longer
        // be relied on afterwards.
        const size_t itemCount = items.size();
        const OverviewViewModel overview(*scan, std::nullopt, {}, 0, 0, true, {}, Tarnwick::UserHome::path(), std::nullopt,
                                         arguments->binary, std::chrono::system_clock::now());
        ReportPage page = makeReportPage(ReportPage::Overview::of(overview), *facts, std::move(items), options, bundleName);
        // Drawing and writing fail separately: no PDF means that nothing was written to the path.
        const auto pdf = makePDFReport(page);
        if (!pdf) return fail("The PDF report could not be drawn.");
        if (!writeFile(*arguments->pdfPath, pdf->bytes)) return fail("The PDF file could not be written.");
        std::printf("pdf path=%s pages=%d items=%zu bytes=%lld seconds=%.3f\n", arguments->pdfPath->c_str(), pdf->pages,
                    itemCount, (long long)pdf->bytes.size(), secondsSince(start));
    }
    // The model is built once, when a picture or an export is asked for, and serves both. Each
    // sets its own destination, so the export does not inherit the picture's screen.
    if (arguments->pngPath || arguments->exportFormat) {
        const auto model = modelOf(*scan, rows, arguments->binary);
        if (arguments->pngPath) {
            // A failed picture returns here, before the export is tried.
            if (const int failed = writePicture(*model, *scan, *arguments); failed != 0) return failed;
        }
        if (arguments->exportFormat) {
            if (const int failed = runExport(*model, *scan, *arguments); failed != 0) return failed;
        }
    }
    // Reached when no requested report has failed, so this line marks a complete run; an export
    // with outcome none gets here too.
    std::printf("result nodes=%d scan_seconds=%.3f\n", scan->tree->nodeCount(), scanSeconds);
    return 0;
}
