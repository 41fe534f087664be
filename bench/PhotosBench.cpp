// The Photos estimate: folding a million records, and estimating a generated Pictures folder of
// 100,000 files beside `find FOLDER -type f -printf '%s %TY\n'` over the same folder, both warm.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Ellesmoor/photos/PhotosAggregator.h"
#include "Ellesmoor/photos/PhotosLibraryEstimator.h"
#include "Ellesmoor/photos/PicturesFolderSource.h"
#include "Tarnwick/platform/SharedMimeDatabase.h"
#include "Tarnwick/scan/AdaptiveLister.h"

// Times three things: folding a list of records made in memory, estimating a folder of generated
// files, and running find over that same folder. The records and the folder are function-local
// statics, so each is built once, on first use and ahead of the timed loop, and later calls share
// it. Random numbers have fixed seeds, which keeps years and sizes the same from run to run. Both
// folder benchmarks do one untimed run first. A generated file that cannot be made, or a find that
// fails, aborts the program.
extern char** environ;

using namespace Ellesmoor;

namespace {

constexpr size_t recordCount = 1'000'000;
constexpr size_t folderCount = 1'000;
constexpr size_t filesPerFolder = 100;

std::vector<AssetRecord> makeRecords() {
    std::mt19937_64 random(42);
    std::vector<AssetRecord> records;
    records.reserve(recordCount);
    for (size_t i = 0; i < recordCount; ++i) {
        AssetRecord record;
        record.id = "Albums/Album " + std::to_string(i % 2000) + "/IMG_" + std::to_string(i) + ".jpg";
        record.type = i % 10 == 0 ? PhotosAssetType::video : PhotosAssetType::photo;
        // Years run from 2000 to 2024. The year is drawn before the size below; swapping the two
        // draws would change the whole data set.
        record.year = int64_t(2000 + random() % 25);
        // Albums repeat every 2,000 records, so each gets 500 of the million; record 4,001 lands
        // in Album 1.
        record.albumIDs = {"Albums/Album " + std::to_string(i % 2000)};
        record.resourceSizes = {random() % 8'000'000};
        records.push_back(std::move(record));
    }
    return records;
}

void aggregateMillionRecords(benchmark::State& state) {
    static const std::vector<AssetRecord> records = makeRecords();
    const std::unordered_map<std::string, std::string> titles;
    for (auto _ : state) benchmark::DoNotOptimize(PhotosAggregator::aggregate(records, titles));
    state.SetItemsProcessed(int64_t(state.iterations() * recordCount));
}
BENCHMARK(aggregateMillionRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 album folders of 100 files each: mostly photos, some videos, a few other files. Sizes are
// set without writing data. Removed when the program ends.
class GeneratedPictures {
public:
    GeneratedPictures() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velorin-photos-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the buffer it is given, so pattern holds
        // the real path afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::mt19937_64 random(7);
        for (size_t folder = 0; folder < folderCount; ++folder) {
            // Folder 27 becomes 2002/Album 27: 25 year folders with 40 albums in each.
            const std::string album = root_ + "/" + std::to_string(2000 + folder % 25) + "/Album " + std::to_string(folder);
            std::filesystem::create_directories(album);
            for (size_t file = 0; file < filesPerFolder; ++file) {
                // The test for 20 has to come first, since multiples of 20 are multiples of 10
                // too. Of 100 files, 5 end in .txt (0, 20, 40, 60, 80), 5 in .mp4 (10, 30, 50, 70,
                // 90) and 90 in .jpg.
                const char* extension = file % 20 == 0 ? ".txt" : file % 10 == 0 ? ".mp4" : ".jpg";
                const std::string path = album + "/IMG_" + std::to_string(file) + extension;
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd < 0 || ::ftruncate(fd, off_t(random() % 5'000'000)) != 0) std::abort();
                ::close(fd);
            }
        }
    }
    ~GeneratedPictures() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

const GeneratedPictures& pictures() {
    static const GeneratedPictures generated;
    return generated;
}

void estimatePicturesFolder(benchmark::State& state) {
    const auto source = std::make_shared<PicturesFolderSource>(pictures().root(), Tarnwick::AdaptiveLister::standard(),
                                                               Tarnwick::SharedMimeDatabase::installed());
    const PhotosLibraryEstimator estimator(source);
    benchmark::DoNotOptimize(estimator.estimate({}, {})); // warm the caches
    int64_t assets = 0;
    for (auto _ : state) {
        const auto estimate = estimator.estimate({}, {});
        // A counter of -1 marks a run that gave no estimate. The generated folder holds 95,000
        // names ending in .jpg or .mp4 to compare with.
        assets = estimate ? estimate->assetCount : -1;
        benchmark::DoNotOptimize(estimate);
    }
    state.counters["assets"] = double(assets);
}
BENCHMARK(estimatePicturesFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// find with its output thrown away, as a measure of one plain walk with one status call per file.
void runFind(const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments{"find", folder, "-type", "f", "-printf", "%s %TY\n"};
    // These pointers refer into the strings of arguments, so that vector must not change before
    // the spawn returns. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp looks find up in PATH and returns the error number itself, so zero means
    // success.
    if (posix_spawnp(&child, "find", &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void findPicturesFolder(benchmark::State& state) {
    runFind(pictures().root()); // warm the caches
    for (auto _ : state) runFind(pictures().root());
}
BENCHMARK(findPicturesFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
