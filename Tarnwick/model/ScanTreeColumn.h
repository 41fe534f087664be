#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "Tarnwick/model/ColumnVector.h"

namespace Tarnwick {

// Anonymous pages of memory that grow and shrink by remapping, never by copying: growing keeps the
// pages already written and adds zeroed ones; shrinking returns the tail to the system.
class MappedRegion {
public:
    MappedRegion() = default;
    explicit MappedRegion(size_t bytes) { resize(bytes); }
    ~MappedRegion() { reset(); }

    MappedRegion(MappedRegion&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}
    MappedRegion& operator=(MappedRegion&& other) noexcept {
        if (this != &other) {
            reset();
            data_ = std::exchange(other.data_, nullptr);
            bytes_ = std::exchange(other.bytes_, 0);
        }
        return *this;
    }
    MappedRegion(const MappedRegion&) = delete;
    MappedRegion& operator=(const MappedRegion&) = delete;

    void* data() const { return data_; }
    // Always whole pages.
    size_t bytes() const { return bytes_; }

    // At least `bytes` (rounded up to whole pages); 0 releases everything. Throws std::bad_alloc.
    void resize(size_t bytes);
    void reset();
    // Gives the whole pages inside [offset, offset + bytes) back to the system; they read as zero
    // afterwards. The mapping stays.
    void discard(size_t offset, size_t bytes);
    // Backs every page from `offset` on (or up to `end`) now, for memory about to be written whole:
    // one call costs far less than a page fault per page.
    void populate(size_t offset) const { populate(offset, bytes_); }
    void populate(size_t offset, size_t end) const;
    // Keeps the region in small pages. A huge page is backed whole as soon as any byte of it is
    // written, so a region with room ahead of its contents would hold up to 2 MiB it never used.
    void avoidHugePages() const;

    static size_t pageRounded(size_t bytes);
    // Backs the whole pages inside [data, data + bytes) of any writable memory now, for memory
    // about to be written whole.
    static void populate(void* data, size_t bytes);

private:
    void* data_ = nullptr;
    size_t bytes_ = 0;
};

// One column of a scan tree or builder: a contiguous array of a trivially copyable type. Small
// columns live in a vector; past a few pages they live in a MappedRegion, so that a column of
// millions of elements grows without copying and without holding an old and a new array at once.
template <typename T>
class ScanTreeColumn {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ScanTreeColumn() = default;
    // Keeps the vector's storage as it is (its capacity included).
    explicit ScanTreeColumn(ColumnVector<T>&& elements) { adopt(std::move(elements)); }
    // `count` elements of `value`, with no room to spare.
    static ScanTreeColumn filled(size_t count, T value) {
        ScanTreeColumn column;
        column.reserveExactly(count);
        std::fill_n(column.data_, count, value);
        column.size_ = count;
        return column;
    }

    ScanTreeColumn(ScanTreeColumn&& other) noexcept { takeFrom(other); }
    ScanTreeColumn& operator=(ScanTreeColumn&& other) noexcept {
        if (this != &other) {
            release();
            takeFrom(other);
        }
        return *this;
    }
    ScanTreeColumn(const ScanTreeColumn& other) { *this = other; }
    ScanTreeColumn& operator=(const ScanTreeColumn& other) {
        if (this != &other) {
            release();
            reserveExactly(other.size_);
            if (other.size_ > 0) std::memcpy(data_, other.data_, other.size_ * sizeof(T));
            size_ = other.size_;
        }
        return *this;
    }
    ~ScanTreeColumn() = default;

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t index) { return data_[index]; }
    const T& operator[](size_t index) const { return data_[index]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::span<const T> span() const { return {data_, size_}; }
    operator std::span<const T>() const { return span(); }

    void push_back(T value) {
        if (size_ == capacity_) growFor(size_ + 1);
        data_[size_++] = value;
    }

    // Appends `count` elements and returns the first; the caller writes every one of them.
    T* extend(size_t count) {
        if (capacity_ - size_ < count) growFor(size_ + count);
        T* first = data_ + size_;
        size_ += count;
        if (size_ > backed_) backAhead();
        return first;
    }

    // Drops elements from the end; the storage stays.
    void truncate(size_t count) { size_ = std::min(size_, count); }

    void reserve(size_t count) {
        if (count > capacity_) growFor(count);
    }

    // Gives back the room to spare: whole pages once mapped, every element in a vector.
    void shrinkToFit() {
        if (region_.data()) {
            if (size_ * sizeof(T) <= vectorLimit) {
                ScanTreeColumn copy = *this;
                *this = std::move(copy);
                return;
            }
            region_.resize(size_ * sizeof(T));
            data_ = static_cast<T*>(region_.data());
            capacity_ = region_.bytes() / sizeof(T);
            backed_ = std::min(backed_, capacity_);
        } else if (capacity_ > size_) {
            vector_.resize(size_);
            vector_.shrink_to_fit();
            data_ = vector_.data();
            capacity_ = size_;
        }
    }

    // Frees everything.
    void release() {
        vector_ = ColumnVector<T>();
        region_.reset();
        data_ = nullptr;
        size_ = capacity_ = backed_ = 0;
    }

    // Gives back the whole pages inside elements [first, last) once mapped; those elements read as
    // zero afterwards. For a column on its way out, read once and given back piece by piece.
    void discard(size_t first, size_t last) {
        if (region_.data() && first < last) region_.discard(first * sizeof(T), (last - first) * sizeof(T));
        backed_ = std::min(backed_, first);
    }

    // Backs every page now, for a column about to be written whole: one call costs far less than a
    // page fault per page. Another thread may write the elements meanwhile.
    void populate() const { region_.populate(0); }
    // The same for the pages of elements [first, last).
    void populate(size_t first, size_t last) const { region_.populate(first * sizeof(T), last * sizeof(T)); }

    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    // Hands over the mapped storage, when there is any, so that another column can reuse its pages;
    // the column is empty afterwards.
    MappedRegion takeRegion() {
        MappedRegion region = std::move(region_);
        release();
        return region;
    }

    // `count` elements of unspecified value in `region` (resized to fit them exactly), or in a
    // vector when that is small; the caller writes every element.
    static ScanTreeColumn inRegion(MappedRegion&& region, size_t count) {
        ScanTreeColumn column;
        if (count * sizeof(T) <= vectorLimit) {
            column.reserveExactly(count);
        } else {
            region.resize(count * sizeof(T));
            column.region_ = std::move(region);
            column.data_ = static_cast<T*>(column.region_.data());
            column.capacity_ = column.region_.bytes() / sizeof(T);
        }
        column.size_ = count;
        return column;
    }

    bool operator==(const ScanTreeColumn& other) const {
        return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_ * sizeof(T)) == 0);
    }

    // Columns up to this many bytes stay in a vector.
    static constexpr size_t vectorLimit = 64 * 1024;

private:
    void adopt(ColumnVector<T>&& elements) {
        size_ = elements.size();
        capacity_ = elements.capacity();
        vector_ = std::move(elements);
        vector_.resize(capacity_); // no reallocation: the room to spare becomes addressable
        data_ = vector_.data();
    }

    void takeFrom(ScanTreeColumn& other) {
        vector_ = std::move(other.vector_);
        region_ = std::move(other.region_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        backed_ = std::exchange(other.backed_, 0);
    }

    // Room for exactly `count` elements in an empty column (whole pages once mapped).
    void reserveExactly(size_t count) {
        if (count * sizeof(T) <= vectorLimit) {
            vector_.resize(count);
            vector_.shrink_to_fit();
            data_ = vector_.data();
            capacity_ = count;
        } else {
            region_.resize(count * sizeof(T));
            data_ = static_cast<T*>(region_.data());
            capacity_ = region_.bytes() / sizeof(T);
        }
    }

    void growFor(size_t needed) {
        const size_t wanted = std::max({needed, capacity_ * 2, size_t(16)});
        if (wanted * sizeof(T) <= vectorLimit) {
            ColumnVector<T> grown(wanted);
            if (size_ > 0) std::memcpy(grown.data(), data_, size_ * sizeof(T));
            vector_ = std::move(grown);
            data_ = vector_.data();
            capacity_ = wanted;
            return;
        }
        if (!region_.data()) {
            MappedRegion region(wanted * sizeof(T));
            if (size_ > 0) std::memcpy(region.data(), data_, size_ * sizeof(T));
            vector_ = ColumnVector<T>();
            region_ = std::move(region);
            backed_ = size_;
        } else {
            region_.resize(wanted * sizeof(T));
        }
        region_.avoidHugePages();
        data_ = static_cast<T*>(region_.data());
        capacity_ = region_.bytes() / sizeof(T);
    }

    // A growing column backs the pages just ahead of its elements a stretch at a time: one call
    // instead of a page fault per page.
    void backAhead() {
        if (!region_.data()) {
            backed_ = capacity_;
            return;
        }
        const size_t until = std::min(capacity_, size_ + backedAhead / sizeof(T));
        region_.populate(backed_ * sizeof(T), until * sizeof(T));
        backed_ = until;
    }
    static constexpr size_t backedAhead = 64 * 1024;

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    // Elements below this lie in pages already backed (or in a vector).
    size_t backed_ = 0;
    ColumnVector<T> vector_;
    MappedRegion region_;
};

} // namespace Tarnwick
