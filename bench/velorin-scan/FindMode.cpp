/*
 * Builds a name index over a finished scan tree, runs one query against it and prints the hits,
 * folders before files. Building and querying are timed apart, so the cost of making the index
 * does not hide the speed of a search. When no index can be made, nothing is searched and only the
 * error message appears.
 */
#include "velorin-scan/FindMode.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "Tarnwick/search/NameIndex.h"
#include "Tarnwick/support/paths/ShellEscaper.h"

using namespace Tarnwick;

namespace {

// Passed to the search as its limit; the printing below adds no cut of its own.
constexpr int64_t resultLimit = 50;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printHits(const char* kind, const ScanTree& tree, const std::vector<int32_t>& nodes) {
    for (const int32_t node : nodes) {
        std::printf("%s %llu %s\n", kind, (unsigned long long)tree.size(node).allocated,
                    ShellEscaper::quote(tree.fullPath(node)).c_str());
    }
}

} // namespace

bool printNameSearch(const std::shared_ptr<const ScanTree>& tree, std::string_view query) {
    const auto buildStart = std::chrono::steady_clock::now();
    const std::optional<NameIndex> index = NameIndex::make(tree);
    const double buildSeconds = secondsSince(buildStart);
    // An empty optional must be caught here, before the index is dereferenced for the search.
    if (!index) {
        std::fprintf(stderr, "velorin-scan: the folded names of this tree pass 4 GiB; it has no name search\n");
        return false;
    }
    const auto queryStart = std::chrono::steady_clock::now();
    const NameSearchResults found = index->search(query, resultLimit);
    const double querySeconds = secondsSince(queryStart);
    printHits("folder", *tree, found.folders);
    printHits("file", *tree, found.files);
    std::printf("find folders=%zu files=%zu build_seconds=%.6f query_seconds=%.6f\n", found.folders.size(),
                found.files.size(), buildSeconds, querySeconds);
    return true;
}
