#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Tarnwick/model/HugePageBlocks.h"

namespace Tarnwick {

// Allocates like std::allocator but leaves elements made without a value uninitialised, so that
// `resize` of a column about to be written whole (read from a saved scan, copied in one go) does not
// clear millions of elements first. Arrays of a few MiB and more are given large pages.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    T* allocate(size_t count) {
        if (isLarge(count)) {
            if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
            return static_cast<T*>(HugePageBlocks::allocate(count * sizeof(T)));
        }
        return std::allocator<T>::allocate(count);
    }
    void deallocate(T* elements, size_t count) noexcept {
        if (isLarge(count)) {
            HugePageBlocks::release(elements, count * sizeof(T));
        } else {
            std::allocator<T>::deallocate(elements, count);
        }
    }

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

private:
    // The same answer for a block's allocation and its release, which are given the same count.
    static bool isLarge(size_t count) {
        return count >= HugePageBlocks::threshold / sizeof(T);
    }
};

// A plain column as a vector. Elements added by `resize` or the count constructor are uninitialised:
// write every one of them.
template <typename T>
using ColumnVector = std::vector<T, DefaultInitAllocator<T>>;

// Element by element, so that a column compares equal to the plain vector of the same values.
template <typename T>
bool operator==(const ColumnVector<T>& column, const std::vector<T>& values) {
    return std::ranges::equal(column, values);
}

} // namespace Tarnwick
