/*
 * Keeps a row's name and path in step while storing the name only when the path does not already
 * imply it. Both setters restore that rule after a change, and equality compares the resulting
 * names, not how they are stored.
 */
#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

InsightRow::InsightRow(std::string_view name, std::string path, uint64_t generation, Tarnwick::SizePair size,
                       ItemTagList tags, RowDetail detail)
    : generation(generation), size(size), tags(tags), detail(std::move(detail)), path_(std::move(path)) {
    // Runs after the path is in place, because it compares the name with the path's last
    // component.
    setName(name);
}

InsightRow::InsightRow(const InsightRow& other)
    : generation(other.generation), size(other.size), tags(other.tags), detail(other.detail), path_(other.path_),
      ownName_(other.ownName_ ? std::make_unique<std::string>(*other.ownName_) : nullptr) {}

InsightRow& InsightRow::operator=(const InsightRow& other) {
    // The copy is made in full before the move, so a failed allocation leaves this row as it was.
    if (this != &other) *this = InsightRow(other);
    return *this;
}

void InsightRow::setName(std::string_view name) {
    if (name == lastComponent(path_)) {
        ownName_.reset();
    } else if (ownName_) {
        ownName_->assign(name);
    } else {
        ownName_ = std::make_unique<std::string>(name);
    }
}

void InsightRow::setPath(std::string path) {
    // A name implied by the old path must be saved before that path goes: "/x/a" changed to "/x/b"
    // stores "a" apart.
    if (!ownName_) {
        const std::string_view name = lastComponent(path_);
        if (name != lastComponent(path)) ownName_ = std::make_unique<std::string>(name);
    }
    path_ = std::move(path);
    if (ownName_ && *ownName_ == lastComponent(path_)) ownName_.reset();
}

bool operator==(const InsightRow& left, const InsightRow& right) {
    return left.path_ == right.path_ && left.name() == right.name() && left.generation == right.generation &&
           left.size == right.size && left.tags == right.tags && left.detail == right.detail;
}

} // namespace Sondrel
