#include "Tarnwick/store/SavedScanWriter.h"

#include <optional>

#include "Tarnwick/store/DurableFileWriter.h"
#include "Tarnwick/store/ScanFileFormat.h"

namespace Tarnwick {

std::expected<uint64_t, SavedScanWriter::Error> SavedScanWriter::save(const std::string& directory,
                                                                      const std::string& name,
                                                                      const ScanResult& result, const FileCalls& calls) {
    std::optional<std::string> encodeError;
    uint64_t bytes = 0;
    const auto written = DurableFileWriter::replace(
        directory, name,
        [&](const DurableFileWriter::PieceWriter& write) -> std::expected<void, DurableFileWriter::Error> {
            const auto encoded = ScanFileFormat::encodeInPieces(result, [&](std::string_view piece) {
                bytes += piece.size();
                return write(piece);
            });
            if (!encoded) {
                encodeError = encoded.error().description;
                return std::unexpected(DurableFileWriter::Error{"encode the scan", 0});
            }
            return {};
        },
        calls);
    if (encodeError) return std::unexpected(Error{"cannot encode the scan: " + *encodeError});
    if (!written) return std::unexpected(Error{written.error().description()});
    return bytes;
}

} // namespace Tarnwick
