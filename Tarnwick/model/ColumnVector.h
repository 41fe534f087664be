#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Tarnwick {

// Allocates like std::allocator but leaves elements made without a value uninitialised, so that
// `resize` of a column about to be written whole (read from a saved scan, copied in one go) does not
// clear millions of elements first.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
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
