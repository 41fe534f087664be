/*
 * Reads a saved scan back into memory and writes one out, timing both and printing the outcome.
 * Reading opens the file as a byte source and then decodes it; either step can refuse, and both
 * report in the same form. Writing splits the path into folder and name, because the writer takes
 * them separately.
 */
#include "velorin-scan/SavedScanMode.h"

#include <chrono>
#include <cstdio>

#include "Tarnwick/store/FileByteSource.h"
#include "Tarnwick/store/SavedScanWriter.h"
#include "Tarnwick/store/ScanFileFormat.h"

using namespace Tarnwick;

namespace VelorinScan {

namespace {

double secondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

} // namespace

std::expected<OpenedScan, int> openSavedScan(const std::string& path) {
    constexpr int refusedStatus = 2;
    const auto started = std::chrono::steady_clock::now();
    auto source = FileByteSource::open(path);
    // A file that cannot be opened is reported under the format's own "unreadable" refusal, so
    // callers meet one kind of failure line.
    if (!source) {
        std::printf("refused: %s\n", std::string(ScanFileFormat::refusalName(ScanFileFormat::Refusal::unreadable)).c_str());
        return std::unexpected(refusedStatus);
    }
    auto result = ScanFileFormat::examine(*source);
    if (!result) {
        std::printf("refused: %s\n", std::string(ScanFileFormat::refusalName(result.error())).c_str());
        return std::unexpected(refusedStatus);
    }
    // The elapsed time is taken after decoding, so it covers both opening and examining.
    return OpenedScan{std::move(*result), secondsSince(started)};
}

bool saveScan(const ScanResult& result, const std::string& path) {
    const auto started = std::chrono::steady_clock::now();
    const size_t slash = path.rfind('/');
    // "/a/b.scan" gives folder "/a" and name "b.scan", "/b.scan" gives "/", and a bare "b.scan"
    // gives ".". The slash at position 0 needs its own case because substr would yield an empty
    // folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Reached by an empty path or one ending in a slash, such as "scans/".
    if (name.empty()) {
        std::fprintf(stderr, "save failed: %s names a folder, not a file\n", path.c_str());
        return false;
    }
    // Written as it is encoded: a copy of the whole scan in memory would double the tool's peak.
    const auto written = SavedScanWriter::save(folder, name, result);
    if (!written) {
        std::fprintf(stderr, "save failed: %s\n", written.error().description.c_str());
        return false;
    }
    std::printf("saved path=%s bytes=%llu seconds=%.3f\n", path.c_str(), (unsigned long long)*written,
                secondsSince(started));
    return true;
}

} // namespace VelorinScan
