// GB/s of a full digest of a warm 1 GB file through the system content hasher, against SHA-256
// over the same bytes already in memory (the per-core floor the hasher cannot beat). The file is made
// once in $TMPDIR (default /tmp) and removed when the program ends. Rates are per CPU second of the
// hashing thread, so that a busy machine does not distort them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/duplicates/SHA256ContentHasher.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/support/Sha256.h"

using namespace Tarnwick;

namespace {

constexpr size_t fileBytes = size_t(1) << 30;

// A warm 1 GB file of random bytes, removed when the program ends.
class WarmFile {
public:
    WarmFile() {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/velorin-hasher-bench-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        std::mt19937_64 generator(1);
        std::vector<uint64_t> block((1 << 20) / sizeof(uint64_t));
        for (size_t written = 0; written < fileBytes; written += block.size() * sizeof(uint64_t)) {
            for (uint64_t& word : block) word = generator();
            if (::write(fd, block.data(), block.size() * sizeof(uint64_t)) < 0) std::abort();
        }
        struct stat status {};
        ::fstat(fd, &status);
        target_ = HashTarget(path_, {encodedDevice(status.st_dev), uint64_t(status.st_ino)}, uint64_t(status.st_size),
                             FileTimestamp::narrowing(status.st_mtim.tv_sec, status.st_mtim.tv_nsec));
        ::close(fd);
    }
    ~WarmFile() { ::unlink(path_.c_str()); }

    const HashTarget& target() const { return target_; }

private:
    std::string path_;
    HashTarget target_;
};

const WarmFile& warmFile() {
    static const WarmFile file;
    return file;
}

void BM_FullDigestOfAWarmFile(benchmark::State& state) {
    const SHA256ContentHasher hasher;
    const HashTarget& target = warmFile().target();
    if (!hasher.digest(target)) state.SkipWithError("the file could not be digested");
    for (auto _ : state) benchmark::DoNotOptimize(hasher.digest(target));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileBytes));
}
BENCHMARK(BM_FullDigestOfAWarmFile)->Unit(benchmark::kMillisecond);

void BM_Sha256InMemory(benchmark::State& state) {
    const std::string bytes(1 << 20, 'v');
    for (auto _ : state) {
        Sha256 sha;
        for (size_t done = 0; done < fileBytes; done += bytes.size()) sha.update(bytes);
        benchmark::DoNotOptimize(sha.finish());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileBytes));
}
BENCHMARK(BM_Sha256InMemory)->Unit(benchmark::kMillisecond);

} // namespace
