// Scans a folder, gathers paths of it in a Review Tray and moves them to the desktop's Trash as the
// Move to Bin flow does: a plan, a confirmation (one line on standard input), then the move of the
// confirmed items, each checked on disk right before it goes.
//
//   velorin-bin [--home DIR] ROOT PATH…
//
// Prints `scanned items=<n> tray=<m>` and `ready`; after the confirming line `plan accepted=<n>
// inside=<n> left=<n>`, per target `moved<TAB><path><TAB><path in the Trash><TAB><scanned|replaced|holds-drive>`,
// `skipped<TAB><path><TAB><reason>` (protected and holdsProtected followed by their sentence, failed
// by the Bin's reason) or `also<TAB><path>`, and last `result moved=<n> skipped=<n> also_removed=<n>
// freed=<bytes> planned=<bytes> seconds=<plan and move>`: freed is what left (a folder's bytes as they
// were right before it moved), planned the scan's figure that the confirmation showed. Bytes are
// escaped as \xNN.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "EscapedBytes.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/TrayPaths.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"
#include "Tarnwick/support/UserHome.h"

using namespace Sondrel;

namespace {

const char* caseName(BinSkip::Reason reason) {
    switch (reason) {
    case BinSkip::Reason::cloudOnly: return "cloudOnly";
    case BinSkip::Reason::holdsCloudOnly: return "holdsCloudOnly";
    case BinSkip::Reason::needsRescan: return "needsRescan";
    case BinSkip::Reason::couldntLookInside: return "couldntLookInside";
    case BinSkip::Reason::protectedFolder: return "protected";
    case BinSkip::Reason::gone: return "gone";
    case BinSkip::Reason::changed: return "changed";
    case BinSkip::Reason::failed: return "failed";
    case BinSkip::Reason::holdsProtected: return "holdsProtected";
    case BinSkip::Reason::holdsDrive: return "holdsDrive";
    }
    return "?";
}

std::string absolutePath(std::string path) {
    if (path.starts_with('/')) return path;
    char* working = ::getcwd(nullptr, 0);
    std::string full = working ? working : "";
    std::free(working);
    return full + "/" + path;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

int main(int argc, char** argv) {
    std::string home = Tarnwick::UserHome::path();
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--home") == 0) {
        home = withoutTrailingSlashes(absolutePath(argv[2]));
        first = 3;
    }
    if (argc - first < 1) {
        std::fprintf(stderr, "usage: velorin-bin [--home DIR] ROOT PATH...\n");
        return 2;
    }
    if (!Tarnwick::MaterializationGuard::install()) {
        std::fprintf(stderr, "velorin-bin: the materialisation guard could not be installed\n");
        return 1;
    }
    const std::string root = withoutTrailingSlashes(absolutePath(argv[first]));
    const auto examined = Tarnwick::ScanOptions::defaultStatPath(root);
    if (!examined) {
        std::fprintf(stderr, "velorin-bin: %s cannot be scanned\n", escapedBytes(root).c_str());
        return 1;
    }
    Tarnwick::ScanSession session(Tarnwick::ScanRoot::folder(root),
                                  Tarnwick::ScanOptions(Tarnwick::ScanScope(root, examined->identity.device)),
                                  Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(),
                                  std::nullopt);
    const auto outcome = session.result().get();
    if (!outcome || !outcome->tree) {
        std::fprintf(stderr, "velorin-bin: the scan failed\n");
        return 1;
    }
    const std::shared_ptr<const Tarnwick::ScanTree>& tree = outcome->tree;

    ReviewTray tray;
    std::vector<TrayItem> items;
    for (int i = first + 1; i < argc; ++i) {
        const std::optional<int32_t> node = tree->nodeAtPath(withoutTrailingSlashes(absolutePath(argv[i])));
        if (!node) continue;
        TrayItem item;
        item.path = tree->fullPath(*node);
        if (std::ranges::any_of(items, [&](const TrayItem& other) { return other.path == item.path; })) continue;
        item.name = std::string(tree->rawName(*node));
        item.identity = tree->identity(*node);
        item.size = tree->size(*node);
        item.flags = tree->flags(*node);
        item.tags = tags(item.flags, false);
        item.modified = tree->modified(*node);
        items.push_back(std::move(item));
    }
    tray.setItems(items);
    tray.adoptTree(tree);
    tray.recompute();
    std::printf("scanned items=%d tray=%zu\nready\n", tree->nodeCount(), items.size());
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);

    const auto started = std::chrono::steady_clock::now();
    const std::vector<TrayItem> targets = tray.targets({});
    const BinPlan plan = tray.plan({}, root, home);
    const ReviewTray::MoveResult result = tray.moveToBin(plan, {}, root, home);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("plan accepted=%zu inside=%d left=%zu\n", plan.accepted.size(), plan.inside, plan.leftOut.size());
    // Skips come in target order: the targets neither moved nor taken along are theirs, in turn.
    std::vector<TrayItem> movedItems;
    size_t nextMoved = 0;
    size_t nextSkip = 0;
    for (const TrayItem& target : targets) {
        if (nextMoved < result.moved.size() && result.moved[nextMoved].path == target.path) {
            const BinMoved& entry = result.moved[nextMoved++];
            const char* arrival = entry.holdsDrive ? "holds-drive" : entry.notTheScannedItem ? "replaced" : "scanned";
            std::printf("moved\t%s\t%s\t%s\n", escapedBytes(entry.path).c_str(), escapedBytes(entry.binPath.value_or("")).c_str(),
                        arrival);
            movedItems.push_back(target);
        } else if (isInsideFolderItem(target.path, movedItems)) {
            std::printf("also\t%s\n", escapedBytes(target.path).c_str());
        } else if (nextSkip < result.skipped.size()) {
            const BinSkip& skip = result.skipped[nextSkip++];
            std::string reason = caseName(skip.reason);
            if (skip.reason == BinSkip::Reason::failed) reason += ": " + skip.failure.toStdString();
            // The sentence says which protected folder it holds.
            if (skip.reason == BinSkip::Reason::holdsProtected || skip.reason == BinSkip::Reason::protectedFolder) {
                reason += skip.text().mid(displayText(skip.name).size()).toStdString();
            }
            std::printf("skipped\t%s\t%s\n", escapedBytes(target.path).c_str(), escapedBytes(reason).c_str());
        }
    }
    std::printf("result moved=%zu skipped=%zu also_removed=%d freed=%" PRIu64 " planned=%" PRIu64 " seconds=%.3f\n",
                result.moved.size(), result.skipped.size(), result.alsoRemoved, result.freed, plan.total, seconds);
    return 0;
}
