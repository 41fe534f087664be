/*
 * Builds a finished scan result from a file of names, without walking any folder.
 */
#include "velorin-scan/NamesMode.h"

#include <chrono>
#include <memory>

#include "RepeatedNames.h"

using namespace Tarnwick;

std::optional<ScanResult> repeatedNamesResult(const std::string& namesFile, int64_t repeat) {
    const std::vector<std::string> names = RepeatedNames::readNames(namesFile);
    // Checked before the cast below, where a repeat of -1 would turn into a huge unsigned count.
    if (names.empty() || repeat < 1) return std::nullopt;
    const std::string rootPath = "/names";
    ScanResult result;
    result.root = ScanRoot::folder(rootPath);
    // Three names with a repeat of 2 ask for 6.
    result.tree = std::make_shared<const ScanTree>(RepeatedNames::treeOf(names, names.size() * size_t(repeat), rootPath));
    result.completed = true;
    result.scannedAt = std::chrono::system_clock::now();
    return result;
}
