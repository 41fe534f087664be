// Prints, for each group, "group <size per copy> <members> <freed> <sha-256>" and one
// "member <path>" line per member in keep order, then one "duplicates" summary line.
#include "velorin-scan/DuplicatesMode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Tarnwick/duplicates/DuplicateFinder.h"
#include "Tarnwick/duplicates/SHA256ContentHasher.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/support/paths/ProtectedPathTable.h"
#include "Tarnwick/support/paths/ShellEscaper.h"

using namespace Tarnwick;

// Returning false leaves index where it was, so the caller can try the same argument elsewhere.
// "--min-bytes" alone sets the threshold without turning the mode on; that takes "--duplicates".
bool DuplicatesMode::accept(int argc, char** argv, int& index) {
    const std::string argument = argv[index];
    if (argument == "--duplicates") {
        enabled = true;
        return true;
    }
    // As the last argument, "--min-bytes" has no value to take, so the test fails and it is
    // reported as not belonging to this mode.
    if (argument == "--min-bytes" && index + 1 < argc) {
        // The increment happens on the caller's own index, so a loop that steps on from there does
        // not see the number as an argument of its own.
        minBytes = std::strtoull(argv[++index], nullptr, 10);
        return true;
    }
    return false;
}

bool DuplicatesMode::run(const ScanTree& tree) const {
    InsightSettings settings;
    settings.duplicateMinBytes = minBytes;
    const DuplicateFinder finder(std::make_shared<SHA256ContentHasher>(), settings,
                                 UserFolderTable::linux(XdgEnvironment::current()), {},
                                 DuplicateFinder::sharedClutterRules(), ProtectedPathTable::current());
    // Started after the finder is built, so loading the clutter rules and the folder tables is not
    // part of the printed seconds.
    const auto started = std::chrono::steady_clock::now();
    const auto report = finder.find(tree, 0, false, SearchArea(), nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!report) {
        std::fprintf(stderr, "velorin-scan: the duplicate search was cancelled\n");
        return false;
    }
    // Sums the members over all groups for the summary: groups of 2 and 3 members give files=5.
    size_t files = 0;
    for (const DuplicateGroup& group : report->groups) {
        // The casts match %llu, since a 64-bit integer type may be unsigned long on Linux.
        std::printf("group %llu %zu %llu %s\n", (unsigned long long)group.sizePerCopy, group.members.size(),
                    (unsigned long long)group.duplicateAllocated, group.id.hex().c_str());
        for (const int32_t member : group.members)
            std::printf("member %s\n", ShellEscaper::quote(tree.fullPath(member)).c_str());
        files += group.members.size();
    }
    std::printf("duplicates groups=%zu files=%zu bytes_hashed=%llu skipped_unstable=%lld seconds=%.3f\n",
                report->groups.size(), files, (unsigned long long)report->bytesHashed,
                (long long)report->skippedUnstable, seconds);
    return true;
}
