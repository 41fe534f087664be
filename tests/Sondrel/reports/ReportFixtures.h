/*
 * Builds scan entries, trees, scan results and insight rows in memory, so that report tests have
 * fixed input. The raw entries go into a ScanTreeBuilder, the finished tree goes into scanOf, and
 * insight rows are made apart from any tree. Sizes and the scan date don't depend on the machine
 * or the day, so results can be compared exactly.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Sondrel/insights/InsightRow.h"
#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/scan/ScanResult.h"

// Small trees, scans and rows for the report tests.
namespace ReportFixtures {

// dataLength follows the logical size while the allocated size is given separately, so a
// cloud-only file can have 1,000 logical bytes and 0 allocated.
inline Tarnwick::RawEntry file(std::string name, uint64_t logical, uint64_t allocated, bool cloudOnly = false) {
    Tarnwick::RawEntry entry;
    entry.name = std::move(name);
    entry.kind = Tarnwick::EntryKind::file;
    entry.logicalSize = logical;
    entry.dataLength = logical;
    entry.allocatedSize = allocated;
    if (cloudOnly) entry.residency = Tarnwick::Residency::cloudOnly;
    return entry;
}

inline Tarnwick::RawEntry folder(std::string name, bool cloudOnly = false) {
    Tarnwick::RawEntry entry;
    entry.name = std::move(name);
    entry.kind = Tarnwick::EntryKind::directory;
    if (cloudOnly) entry.residency = Tarnwick::Residency::cloudOnly;
    return entry;
}

inline Sondrel::InsightRow row(std::string path, uint64_t allocated, uint64_t logical = 0,
                               std::vector<Sondrel::ItemTag> tags = {}) {
    Sondrel::InsightRow r;
    // The name is what follows the last slash, so "/srv/A/a2.txt" gives "a2.txt"; a path without a
    // slash is its own name. It must be taken before the path is moved away below.
    const size_t slash = path.rfind('/');
    r.setName(slash == std::string::npos ? path : path.substr(slash + 1));
    r.setPath(std::move(path));
    r.size = {logical, allocated};
    r.tags = std::move(tags);
    return r;
}

inline Tarnwick::ScanResult scanOf(std::shared_ptr<const Tarnwick::ScanTree> tree, bool completed = true,
                                   size_t issues = 0) {
    Tarnwick::ScanResult result;
    // The root path is read before the next line moves the tree away. A null tree gives "/".
    result.root = Tarnwick::ScanRoot::folder(tree ? tree->rootPath() : std::string("/"));
    result.tree = std::move(tree);
    result.completed = completed;
    result.issues.assign(issues, Tarnwick::ScanIssue{"/x", Tarnwick::ListingError::permissionDenied()});
    result.scannedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'714'555'800)); // 2024-05-01 09:30 UTC
    return result;
}

// A folder with one file, for reports that read only the tree's root path.
inline std::shared_ptr<const Tarnwick::ScanTree> treeAt(const std::string& rootPath) {
    Tarnwick::ScanTreeBuilder builder(rootPath, 1, 1, {});
    const std::vector<Tarnwick::RawEntry> entries{file("a.txt", 10, 4096)};
    builder.appendEntries(0, entries);
    return std::make_shared<const Tarnwick::ScanTree>(std::move(builder));
}

} // namespace ReportFixtures
