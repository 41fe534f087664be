#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Tarnwick {

// A list that never changes once made, whose copies share one block of elements: copying a value that
// holds one costs a reference count, not a copy of every element. It reads like a const vector.
template <typename T>
class SharedList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    SharedList() = default;
    SharedList(std::vector<T> elements) // NOLINT(google-explicit-constructor): it stands for the vector it holds
        : elements_(elements.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(elements))) {}

    const std::vector<T>& elements() const {
        static const std::vector<T> none;
        return elements_ ? *elements_ : none;
    }
    const_iterator begin() const { return elements().begin(); }
    const_iterator end() const { return elements().end(); }
    std::size_t size() const { return elements_ ? elements_->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t index) const { return (*elements_)[index]; }
    const T& front() const { return elements_->front(); }
    const T& back() const { return elements_->back(); }

    friend bool operator==(const SharedList& a, const SharedList& b) {
        return a.elements_ == b.elements_ || std::ranges::equal(a.elements(), b.elements());
    }

private:
    std::shared_ptr<const std::vector<T>> elements_;
};

} // namespace Tarnwick
