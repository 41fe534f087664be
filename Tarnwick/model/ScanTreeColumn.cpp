#include "Tarnwick/model/ScanTreeColumn.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace Tarnwick {

namespace {

size_t pageSize() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

} // namespace

size_t MappedRegion::pageRounded(size_t bytes) {
    const size_t page = pageSize();
    return (bytes + page - 1) / page * page;
}

void MappedRegion::resize(size_t bytes) {
    if (bytes == 0) {
        reset();
        return;
    }
    const size_t wanted = pageRounded(bytes);
    if (wanted == bytes_) return;
    void* moved = data_ ? mremap(data_, bytes_, wanted, MREMAP_MAYMOVE)
                        : mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    data_ = moved;
    bytes_ = wanted;
}

void MappedRegion::reset() {
    if (data_) munmap(data_, bytes_);
    data_ = nullptr;
    bytes_ = 0;
}

void MappedRegion::discard(size_t offset, size_t bytes) {
    const size_t first = pageRounded(std::min(offset, bytes_));
    const size_t last = std::min(offset + bytes, bytes_) / pageSize() * pageSize();
    // Only advice: should it fail, the pages merely stay until the region goes.
    if (first < last) madvise(static_cast<char*>(data_) + first, last - first, MADV_DONTNEED);
}

void MappedRegion::populate(size_t offset, size_t end) const {
    // Only a way to be faster: kernels without it fault the pages in one by one as they are written.
    const size_t first = pageRounded(std::min(offset, bytes_));
    const size_t last = pageRounded(std::min(end, bytes_));
    if (first < last) madvise(static_cast<char*>(data_) + first, last - first, MADV_POPULATE_WRITE);
}

void MappedRegion::populate(void* data, size_t bytes) {
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = pageRounded(start);
    const uintptr_t last = (start + bytes) / pageSize() * pageSize();
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

void MappedRegion::avoidHugePages() const {
    // Only advice: where huge pages are not in use, or cannot be turned off, nothing changes.
    if (data_) madvise(data_, bytes_, MADV_NOHUGEPAGE);
}

} // namespace Tarnwick
