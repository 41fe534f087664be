/*
 * Saves a scan result by streaming its encoded pieces into a replacement file, which is committed
 * once the encoding has finished. The encoder drives: it calls back with each piece, and a false
 * from the callback tells it to stop. Failures to begin, write, encode or commit each become one
 * readable text, and the byte count is returned only after a successful commit.
 */
#include "Tarnwick/store/SavedScanWriter.h"

#include <cstring>
#include <optional>

#include "Tarnwick/platform/FileReplacement.h"
#include "Tarnwick/store/ScanFileFormat.h"
#include "Tarnwick/support/RandomUuid.h"

namespace Tarnwick {

namespace {

// The value goes to strerror, so it is read as an errno number whatever the error's category.
SavedScanWriter::Error failure(std::string_view step, const std::error_code& error) {
    return {"cannot " + std::string(step) + " (" + std::strerror(error.value()) + ")"};
}

// "." + the file's name + "." + a new version-4 UUID + ".tmp": the store takes any name of that shape
// for a leftover of an interrupted save.
std::optional<std::string> temporaryName(const std::string& name) {
    const std::optional<std::string> uuid = randomUuidText();
    if (!uuid) return std::nullopt;
    return "." + name + "." + *uuid + ".tmp";
}

} // namespace

std::expected<uint64_t, SavedScanWriter::Error> SavedScanWriter::save(const std::string& directory,
                                                                      const std::string& name,
                                                                      const ScanResult& result, const FileCalls& calls) {
    auto replacement = FileReplacement::begin(directory + "/" + name,
                                              FileReplacement::Options{
                                                  .mode = 0600,
                                                  .target = FileReplacement::Options::Target::exactName,
                                                  .temporaryName = temporaryName,
                                                  .calls = calls,
                                              });
    if (!replacement) return std::unexpected(failure("create", replacement.error()));
    uint64_t bytes = 0;
    std::error_code writeError;
    const auto encoded = ScanFileFormat::encodeInPieces(result, [&](std::string_view piece) {
        // Counted before the write, so the sum is the number of bytes written only when every
        // piece succeeded; on failure it is discarded.
        bytes += piece.size();
        // Each call overwrites the previous result, so a failure is still here after the encoding
        // only because no further piece follows a false.
        writeError = replacement->write(piece);
        return !writeError;
    });
    // A failed write stops the encoding too; the write's error is the one to tell.
    if (writeError) return std::unexpected(failure(replacement->failedStep(), writeError));
    if (!encoded) return std::unexpected(Error{"cannot encode the scan: " + encoded.error().description});
    if (const std::error_code error = replacement->commit()) return std::unexpected(failure(replacement->failedStep(), error));
    return bytes;
}

} // namespace Tarnwick
