// The floor a scanner is measured against: 8 threads, a shared stack of folders, getdents64 on
// each folder and one statx per entry, nothing kept but totals. Stays on the root's device,
// never follows symbolic links, counts a multiply-linked file once.
//
//   plain-walk FOLDER [threads] [fifo]
//
// With "fifo" the oldest folder found is listed first, the order the scan engine keeps (level by
// level), rather than the newest: it shows what the order alone costs on a tree.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

// Walks a folder tree with a pool of threads and prints the totals, the time and the peak memory.
// Main puts the root on the shared stack; each worker takes a path under the lock, lists that
// folder without the lock, then puts the child folders it found back under the lock. The walk ends
// when the stack is empty and no worker is listing. Workers count into totals of their own, which
// main adds up after joining them, so the sets of linked files are the one thing they share while
// listing.
struct LinuxDirent64 {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[];
};

struct Totals {
    uint64_t items = 0;
    uint64_t folders = 0;
    uint64_t logical = 0;
    uint64_t allocated = 0;
};

struct Walk {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::string> stack;
    bool oldestFirst = false;
    // Workers now listing a folder, changed under lock. An empty stack alone does not end the
    // walk, because a busy worker may still bring back child folders.
    int busy = 0;
    bool done = false;
    dev_t device = 0;
    std::array<std::mutex, 64> linkLocks;
    std::array<std::unordered_set<uint64_t>, 64> links;

    // True for the first path seen of a linked file. Multiplying by an odd number is reversible in
    // 64 bits, so different inodes on one device get different keys. The key's top six bits, 0 to
    // 63, pick the set and its lock, so threads rarely wait for each other.
    bool firstLink(uint64_t device, uint64_t inode) {
        const uint64_t key = inode * 0x9E3779B97F4A7C15ull ^ device;
        const size_t shard = key >> 58;
        std::lock_guard guard(linkLocks[shard]);
        return links[shard].insert(key).second;
    }
};

void listFolder(Walk& walk, const std::string& path, Totals& totals, std::vector<std::string>& found) {
    // A folder that cannot be opened is passed over, as is one replaced by a symbolic link since
    // it was found. The listing of its parent has already counted it.
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folder < 0) return;
    // The kernel packs records of varying length into this buffer, and each starts with a 64-bit
    // field, hence the alignment.
    alignas(8) char buffer[64 * 1024];
    while (true) {
        const long read = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (read <= 0) break;
        for (long offset = 0; offset < read;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            // Stepping forward before the entry is used lets every continue below move on to the
            // next record.
            offset += entry->length;
            const char* name = entry->name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            struct statx status {};
            if (statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &status) != 0) {
                // An entry whose status cannot be read still counts as an item, but adds no bytes.
                ++totals.items;
                continue;
            }
            ++totals.items;
            if (S_ISDIR(status.stx_mode)) {
                ++totals.folders;
                // A folder where another file system is mounted is counted but not entered.
                if (makedev(status.stx_dev_major, status.stx_dev_minor) != walk.device) continue;
                std::string child = path;
                // Only a path that already ends in a slash skips this, so "/" gives "/usr" and not
                // "//usr".
                if (child.back() != '/') child += '/';
                child += name;
                found.push_back(std::move(child));
                continue;
            }
            // A further path of a linked file was counted as an item above; only its bytes are
            // left out.
            if (status.stx_nlink > 1 &&
                !walk.firstLink(makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino)) {
                continue;
            }
            totals.logical += status.stx_size;
            // stx_blocks is in units of 512 bytes, whatever the file system's own block size.
            totals.allocated += status.stx_blocks * 512;
        }
    }
    close(folder);
}

void worker(Walk& walk, Totals& totals) {
    std::vector<std::string> found;
    std::unique_lock lock(walk.lock);
    while (true) {
        walk.wake.wait(lock, [&] { return !walk.stack.empty() || walk.done; });
        if (walk.done) return;
        std::string path;
        if (walk.oldestFirst) {
            path = std::move(walk.stack.front());
            walk.stack.pop_front();
        } else {
            path = std::move(walk.stack.back());
            walk.stack.pop_back();
        }
        // Raised before the lock is released, so no other worker can see an empty stack with
        // nobody busy while this folder is being listed.
        ++walk.busy;
        lock.unlock();
        found.clear();
        listFolder(walk, path, totals, found);
        lock.lock();
        --walk.busy;
        for (std::string& child : found) walk.stack.push_back(std::move(child));
        // Tested after the children are pushed, in the same hold of the lock; the wake-up then
        // reaches waiting workers both for new folders and for the end.
        if (walk.stack.empty() && walk.busy == 0) walk.done = true;
        walk.wake.notify_all();
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : ".";
    const int threads = argc > 2 ? std::atoi(argv[2]) : 8;
    struct stat rootStatus {};
    if (lstat(root.c_str(), &rootStatus) != 0 || !S_ISDIR(rootStatus.st_mode)) {
        std::fprintf(stderr, "not a folder: %s\n", root.c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    Walk walk;
    walk.device = rootStatus.st_dev;
    walk.oldestFirst = argc > 3 && std::strcmp(argv[3], "fifo") == 0;
    walk.stack.push_back(root);
    std::vector<Totals> totals;
    // Sized before the first thread starts, because the workers hold references into it.
    totals.resize(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker, std::ref(walk), std::ref(totals[size_t(i)]));
    for (std::thread& thread : pool) thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Totals all;
    // The root is in no listing, so it is added here as one item and one folder.
    all.items = 1;
    all.folders = 1;
    for (const Totals& t : totals) {
        all.items += t.items;
        all.folders += t.folders;
        all.logical += t.logical;
        all.allocated += t.allocated;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("result items=%llu folders=%llu logical=%llu allocated=%llu seconds=%.3f items_per_second=%.0f "
                "peak_rss_bytes=%lld\n",
                (unsigned long long)all.items, (unsigned long long)all.folders, (unsigned long long)all.logical,
                (unsigned long long)all.allocated, seconds, double(all.items) / seconds,
                (long long)usage.ru_maxrss * 1024);
    return 0;
}
