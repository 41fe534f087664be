/*
 * Gives a heap-held optional text the value semantics of a plain one: copies are deep, and
 * comparison looks at the texts, not the pointers.
 */
#include "Sondrel/insights/RowDetail.h"

namespace Sondrel {

RowDetail::RowDetail(std::optional<QString> text) {
    if (text) text_ = std::make_unique<QString>(std::move(*text));
}

RowDetail::RowDetail(const RowDetail& other) : text_(other.text_ ? std::make_unique<QString>(*other.text_) : nullptr) {}

RowDetail& RowDetail::operator=(const RowDetail& other) {
    if (this != &other) text_ = other.text_ ? std::make_unique<QString>(*other.text_) : nullptr;
    return *this;
}

std::optional<QString> RowDetail::toOptional() const {
    if (!text_) return std::nullopt;
    return *text_;
}

bool operator==(const RowDetail& left, const RowDetail& right) {
    // With either side empty, the two are equal only when both are; past this line both pointers
    // may be dereferenced.
    if (!left.text_ || !right.text_) return !left.text_ && !right.text_;
    return *left.text_ == *right.text_;
}

bool operator==(const RowDetail& left, const std::optional<QString>& right) {
    if (!left.text_ || !right) return !left.text_ && !right;
    return *left.text_ == *right;
}

} // namespace Sondrel
