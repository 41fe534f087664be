// Estimates a photo library made of a folder, as the Photos screen does, and prints the estimate.
//
//   velorin-photos [FOLDER]   (default: the user's Pictures folder)
//
// photos assets=<n> known_bytes=<b> unknown=<k> seconds=<s>, then one line per type, year, album and
// largest item, in the estimate's orders; names are quoted for a shell.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Ellesmoor/photos/PhotosLibraryEstimator.h"
#include "Ellesmoor/photos/PicturesFolderSource.h"
#include "Tarnwick/platform/SharedMimeDatabase.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/support/paths/ShellEscaper.h"

using namespace Ellesmoor;

namespace {

void print(const PhotosLibraryEstimate& estimate, double seconds) {
    std::printf("photos assets=%" PRId64 " known_bytes=%" PRIu64 " unknown=%" PRId64 " seconds=%.3f\n",
                estimate.assetCount, estimate.knownBytes, estimate.unknownSizeCount, seconds);
    for (const PhotosAssetType type : allPhotosAssetTypes)
        if (const auto found = estimate.byType.find(type); found != estimate.byType.end())
            std::printf("type %.*s %" PRIu64 "\n", int(rawValue(type).size()), rawValue(type).data(), found->second);
    std::vector<std::pair<int64_t, uint64_t>> years(estimate.byYear.begin(), estimate.byYear.end());
    std::ranges::sort(years);
    for (const auto& [year, bytes] : years) std::printf("year %" PRId64 " %" PRIu64 "\n", year, bytes);
    for (const AlbumTotal& album : estimate.albums)
        std::printf("album %" PRIu64 " %" PRId64 " %s\n", album.bytes, album.items,
                    Tarnwick::ShellEscaper::quote(album.title).c_str());
    for (const LargestPhotosItem& item : estimate.largest)
        std::printf("largest %" PRIu64 " %s\n", item.bytes, Tarnwick::ShellEscaper::quote(item.id).c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: velorin-photos [FOLDER]\n");
        return 2;
    }
    const std::shared_ptr<const AssetSource> source =
        argc == 2 ? std::make_shared<PicturesFolderSource>(argv[1], Tarnwick::AdaptiveLister::standard(),
                                                           Tarnwick::SharedMimeDatabase::installed())
                  : PicturesFolderSource::standard();
    const auto started = std::chrono::steady_clock::now();
    const auto estimate = PhotosLibraryEstimator(source).estimate({}, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!estimate) {
        std::fprintf(stderr, "velorin-photos: the estimate was cancelled\n");
        return 1;
    }
    print(*estimate, seconds);
    return 0;
}
