/*
 * Builds the environment the running program uses, wiring the insights engine and the duplicate
 * finder to detached runs on an executor. Each run takes its input by value, works on it with a
 * stop token and hands back either a display or a duplicate outcome. Both passes take their folder
 * table from the same helper, so they agree on where the user's folders lie. The synced folders
 * are looked up separately and reach the passes as part of their input.
 */
#include "Sondrel/insights/InsightsEnvironment.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Ellesmoor/AccessTimeLastUsedProvider.h"
#include "Ellesmoor/ICloudFolders.h"
#include "Sondrel/insights/InsightMapper.h"
#include "Sondrel/insights/RunDetached.h"
#include "Sondrel/model/base/TimingLog.h"
#include "Sondrel/model/base/ModelCallbacks.h"
#include "Tarnwick/cloud/CloudLocationFinder.h"
#include "Tarnwick/duplicates/DuplicateFinder.h"
#include "Tarnwick/duplicates/SHA256ContentHasher.h"
#include "Tarnwick/insights/InsightsEngine.h"
#include "Tarnwick/platform/UserFolderTable.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/support/paths/ProtectedPathTable.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

// Where the user's folders, the Bin and Downloads are, for a home folder.
Tarnwick::UserFolderTable userFolders(const std::string& homePath) {
    // The table is first filled from the XDG environment, then its home is replaced, so the home
    // given by the caller wins over the one found there. The other folders stay as the environment
    // gave them.
    Tarnwick::UserFolderTable folders = Tarnwick::UserFolderTable::linux(Tarnwick::XdgEnvironment::current());
    folders.home = homePath;
    return folders;
}

// The error_code overload reports trouble instead of throwing: a path that is missing or cannot be
// examined counts as no folder.
bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Desktop and Documents when a sync service owns them (never, here), then the folders the desktop
// sync clients keep in the home folder, so that what lies in ~/Dropbox counts as synced.
std::vector<std::string> liveSyncedFolders(const std::string& homePath) {
    std::vector<std::string> folders =
        Ellesmoor::ICloudFolders::desktopAndDocuments(homePath, Ellesmoor::ICloudFolders::neverSynced);
    // A home of "/" already ends in the separator: "/" gives "/Dropbox", while "/home/u" gives
    // "/home/u/Dropbox". Any other home must come without a trailing slash, or the joined path
    // would hold two.
    const std::string prefix = homePath == "/" ? "/" : homePath + "/";
    for (const auto& fixed : Tarnwick::CloudLocationFinder::Folders::linuxDesktop().fixed) {
        std::string path = prefix + fixed.folder;
        // Only clients whose folder exists now are listed, so a client set up later shows up at
        // the next call.
        if (isFolder(path)) folders.push_back(std::move(path));
    }
    return folders;
}

// Tree and lastUsed are dereferenced unchecked, so both must be set. The same input.now goes to
// the engine and to the mapper, so the report and its rows are judged by one moment.
InsightDisplay liveInsights(const InsightsInput& input, std::stop_token stop) {
    const Tarnwick::ScanTree& tree = *input.tree;
    const auto engineStarted = Tarnwick::SystemScanClock::now();
    auto report = std::make_shared<const Tarnwick::InsightsReport>(Tarnwick::InsightsEngine::run(
        tree, *Tarnwick::DuplicateFinder::sharedClutterRules(), input.settings, *input.lastUsed, input.homePath,
        input.now, input.syncedFolders, userFolders(input.homePath), Tarnwick::ProtectedPathTable::current(),
        std::move(stop)));
    logPassTime("insights engine", engineStarted, tree.nodeCount());
    // A stopped pass is dropped by the coordinator: mapping its partial lists would be wasted.
    if (report->cancelled) {
        // Only the report is filled in, which still lets the receiver see from its cancelled flag
        // that the pass was stopped.
        InsightDisplay stopped;
        stopped.all = report;
        return stopped;
    }
    const auto rowsStarted = Tarnwick::SystemScanClock::now();
    InsightDisplay display = InsightMapper::display(std::move(report), input.settings, tree, input.now);
    logPassTime("insights rows", rowsStarted, tree.nodeCount());
    return display;
}

DuplicateOutcome liveDuplicates(const DuplicateRequest& request, const InsightsEnvironment::Progress& progress,
                                std::stop_token stop) {
    try {
        const Tarnwick::DuplicateFinder finder(std::make_shared<Tarnwick::SHA256ContentHasher>(), request.settings,
                                               userFolders(request.homePath), request.syncedFolders,
                                               Tarnwick::DuplicateFinder::sharedClutterRules(),
                                               Tarnwick::ProtectedPathTable::current());
        auto report = finder.find(*request.tree, request.scope, request.includeCloudFolders, request.including,
                                  progress, stop);
        // A stop that arrives after the search has finished still counts as cancelled, even with a
        // complete report in hand.
        if (!report || stop.stop_requested()) return std::unexpected(DuplicateFailure::cancelled);
        return std::move(*report);
    } catch (const std::exception&) {
        // Nothing escapes a pass: a search that broke down is reported as failed.
        return std::unexpected(DuplicateFailure::failed);
    }
}

} // namespace

InsightsEnvironment InsightsEnvironment::live() {
    return InsightsEnvironment{
        .homePath = ModelCallbacks::normalizedFolderPath(Tarnwick::UserHome::path()),
        .lastUsed = std::make_shared<const Ellesmoor::AccessTimeLastUsedProvider>(),
        .syncedFolders = liveSyncedFolders,
        .computeInsights =
            [](Executor& executor, std::stop_token stop, InsightsInput input) {
                // The input is moved into the closure, so the work owns all it reads and does not
                // depend on the caller's copies. The work obeys the token runDetached passes it,
                // not the caller's token directly.
                return runDetached(executor, std::move(stop), [input = std::move(input)](std::stop_token own) {
                    return liveInsights(input, std::move(own));
                });
            },
        .findDuplicates =
            [](Executor& executor, std::stop_token stop, DuplicateRequest request, Progress progress) {
                return runDetached(executor, std::move(stop),
                                   [request = std::move(request), progress = std::move(progress)](std::stop_token own) {
                                       return liveDuplicates(request, progress, std::move(own));
                                   });
            },
    };
}

} // namespace Sondrel
