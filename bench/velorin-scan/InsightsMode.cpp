/*
 * Runs the insights engine once over a scanned tree for a chosen home folder and prints what it
 * found as lines of text. The home is normalized first, and from it come the environment, the user
 * folder table and the protected paths that the engine is given. The report's node numbers mean
 * something only together with the tree they came from, so the printing helpers take both.
 */
#include "velorin-scan/InsightsMode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Tarnwick/insights/InsightsEngine.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/support/UserHome.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/support/paths/ProtectedPathTable.h"
#include "Tarnwick/support/paths/ShellEscaper.h"

namespace VelorinScan {

using namespace Tarnwick;

namespace {

// Variables are still looked up in this process's environment; only the home folder is replaced by
// the one given.
XdgEnvironment environmentOf(const std::string& home) {
    return XdgEnvironment(
        [](std::string_view name) -> std::optional<std::string> {
            // A string_view need not end in a null byte, which getenv requires, so the name is
            // copied into a string first.
            const char* value = std::getenv(std::string(name).c_str());
            // An unset variable becomes nullopt, while one set to nothing is passed on as an empty
            // string, so the two stay distinct.
            if (!value) return std::nullopt;
            return std::string(value);
        },
        home);
}

// What the Bin refuses: the running user's table, or, for another home, that home's own folders.
ProtectedPathTable protectedPathsOf(const std::string& home) {
    // Both sides must be normalized for this to match; the caller has already done so for home.
    if (home == normalizedPath(UserHome::path())) return ProtectedPathTable::current();
    const XdgEnvironment environment = environmentOf(home);
    const AppDirectories app(environment);
    return ProtectedPathTable::linux(home, environment.userDirectories(),
                                     {app.applicationSupport(), app.caches(), app.logs()},
                                     {environment.dataHome() + "/Trash"});
}

// The helpers here take a node number of this very tree; a number from another tree would name a
// different entry.
std::string quoted(const ScanTree& tree, int32_t node) { return ShellEscaper::quote(tree.fullPath(node)); }

unsigned long long allocated(const ScanTree& tree, int32_t node) { return tree.size(node).allocated; }

// A missing date gives 0, which reads the same as the epoch itself. Rounding goes down, not
// towards zero: half a second before the epoch gives -1.
long long secondsSince1970(const std::optional<std::chrono::system_clock::time_point>& date) {
    if (!date) return 0;
    return std::chrono::floor<std::chrono::seconds>(date->time_since_epoch()).count();
}

void printLists(const ScanTree& tree, const InsightsReport& report) {
    for (const int32_t node : report.largestFiles)
        std::printf("largest %llu %s\n", allocated(tree, node), quoted(tree, node).c_str());
    // The yes or no column tells whether the date is the fallback to the modification time rather
    // than a recorded use.
    for (const ForgottenItem& item : report.bigForgotten)
        std::printf("forgotten %llu %lld %s %s\n", allocated(tree, item.node), secondsSince1970(item.lastUsed),
                    item.usedModifiedFallback ? "yes" : "no", quoted(tree, item.node).c_str());
    for (const int32_t node : report.oldInstallers)
        std::printf("old-installer %llu %s\n", allocated(tree, node), quoted(tree, node).c_str());
    for (const int32_t node : report.emptyFolders) std::printf("empty-folder %s\n", quoted(tree, node).c_str());
    for (const int32_t node : report.zeroByteFiles) std::printf("zero-byte %s\n", quoted(tree, node).c_str());
    // The size comes from the match, not from the tree's node as in the lists above.
    for (const ClutterMatch& match : report.clutter)
        std::printf("clutter %s %llu %s\n", ShellEscaper::quote(match.rule.id).c_str(),
                    (unsigned long long)match.size.allocated, quoted(tree, match.node).c_str());
}

} // namespace

void printInsights(const ScanTree& tree, const std::string& givenHome, const LastUsedProvider& lastUsed) {
    const std::string home = normalizedPath(givenHome);
    // A failed load is not fatal: the message goes to standard error and the pass runs with an
    // empty rule set.
    auto rules = ClutterRuleSet::fromResource();
    if (!rules) std::fprintf(stderr, "velorin-scan: the developer-clutter rules could not be loaded; none are used\n");
    const InsightSettings settings;
    // The rules are loaded before the clock starts, but the folder and protected path tables are
    // built as arguments of the call and so count towards the seconds.
    const auto started = std::chrono::steady_clock::now();
    const InsightsReport report =
        InsightsEngine::runFiltered(tree, rules ? *rules : ClutterRuleSet(), settings, lastUsed, home,
                                    std::chrono::system_clock::now(), {}, UserFolderTable::linux(environmentOf(home)),
                                    protectedPathsOf(home));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    printLists(tree, report);
    // largest_in_system appears only as a count here; its entries are not listed above.
    std::printf("insights clutter=%zu forgotten=%zu largest=%zu largest_in_system=%zu old_installers=%zu "
                "empty_folders=%zu zero_byte=%zu seconds=%.3f\n",
                report.clutter.size(), report.bigForgotten.size(), report.largestFiles.size(),
                report.largestInSystem.size(), report.oldInstallers.size(), report.emptyFolders.size(),
                report.zeroByteFiles.size(), seconds);
}

} // namespace VelorinScan
