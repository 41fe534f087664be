/*
 * Shows groups of duplicates in sorted sections, with the sorting handed to a separate executor.
 * setInputs skips inputs equal to the last ones, numbers each new request and passes two callables
 * to runThenApply: the first builds the sections through sharedSections, the second puts them into
 * the list if its number is still the newest. Displays are made from pointers into the shared
 * group lists, so sorting moves positions instead of rows.
 */
#include "Sondrel/insights/DuplicatesView.h"

#include <algorithm>
#include <numeric>
#include <string>

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include "Sondrel/insights/DuplicateSectionsList.h"
#include "Sondrel/model/Executor.h"
#include "Tarnwick/text/CollationKeys.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Sondrel {

namespace {

// Cheapest test first: the same storage needs no row comparison. A null list equals an empty one,
// because sharedSections makes no section for either.
bool sameList(const SharedGroups& a, const SharedGroups& b) {
    if (a == b) return true;
    const bool emptyA = !a || a->empty();
    const bool emptyB = !b || b->empty();
    if (emptyA || emptyB) return emptyA && emptyB;
    return *a == *b;
}

// The order of `precedes`, with each name collated once instead of twice per comparison: the values
// of the chosen sort, then the names' collation keys, then the ids' bytes.
class GroupOrder {
public:
    GroupOrder(const std::vector<DuplicateGroupRow>& groups, DuplicateSort sort)
        : sort_(sort), keys_(groups.size(), [&groups](size_t index) { return std::string_view(groups[index].name); }) {}

    // ia and ib must be the rows' positions in the list given to the constructor, as the name keys
    // are looked up by them.
    bool before(const DuplicateGroupRow& a, size_t ia, const DuplicateGroupRow& b, size_t ib) const {
        if (const std::optional<bool> first = byValue(a, b)) return *first;
        const auto names = Tarnwick::text::byteCompare(keys_[ia], keys_[ib]);
        if (names != 0) return names < 0;
        return Tarnwick::text::byteCompare(a.id, b.id) < 0;
    }

private:
    static std::optional<bool> largerFirst(uint64_t a, uint64_t b) {
        if (a == b) return std::nullopt;
        return a > b;
    }

    // Must keep step with precedes: a rule changed in one and not the other would give two
    // different orders for the same sort.
    std::optional<bool> byValue(const DuplicateGroupRow& a, const DuplicateGroupRow& b) const {
        switch (sort_) {
        case DuplicateSort::spaceFreed:
            if (auto first = largerFirst(a.estimatedFreed, b.estimatedFreed)) return first;
            return largerFirst(a.sizePerCopy, b.sizePerCopy);
        case DuplicateSort::sizePerCopy: return largerFirst(a.sizePerCopy, b.sizePerCopy);
        case DuplicateSort::copies: return largerFirst(a.copies.size(), b.copies.size());
        case DuplicateSort::name: return std::nullopt;
        case DuplicateSort::modified:
            if (a.modified.has_value() != b.modified.has_value()) return a.modified.has_value();
            if (a.modified && *a.modified != *b.modified) return *a.modified > *b.modified;
            return std::nullopt;
        }
        return std::nullopt;
    }

    DuplicateSort sort_;
    Tarnwick::text::CollationKeys keys_;
};

// The list must not be null; sharedSections checks that before calling.
std::vector<DuplicateGroupDisplay> sortedDisplays(const SharedGroups& shared, bool binary, DuplicateSort sort,
                                                  const DuplicateGroupDisplay::Texts& texts) {
    const std::vector<DuplicateGroupRow>& groups = *shared;
    const GroupOrder order(groups, sort);
    // Positions are sorted instead of rows, so each still leads to its name key: names c, a, b
    // give positions 1, 2, 0.
    std::vector<size_t> positions(groups.size());
    std::iota(positions.begin(), positions.end(), size_t(0));
    std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
        return order.before(groups[a], a, groups[b], b);
    });
    std::vector<DuplicateGroupDisplay> displays;
    displays.reserve(positions.size());
    // The aliasing constructor makes a pointer to one row that shares ownership of the whole list:
    // the row is not copied, and the list lives as long as the pointer does.
    for (size_t position : positions)
        displays.push_back(DuplicateGroupDisplay::make(std::shared_ptr<const DuplicateGroupRow>(shared, &groups[position]),
                                                       binary, texts));
    return displays;
}

} // namespace

bool DuplicatesView::Inputs::operator==(const Inputs& other) const {
    return binary == other.binary && sort == other.sort && sameList(groups, other.groups) &&
           sameList(possible, other.possible);
}

QString DuplicatesView::identicalTitle() { return QCoreApplication::translate("DuplicatesView", "Identical files"); }

QString DuplicatesView::possibleTitle() {
    return QCoreApplication::translate("DuplicatesView", "Possible duplicates (name and size only, not verified)");
}

std::vector<DuplicateSection> DuplicatesView::sections(const std::vector<DuplicateGroupRow>& groups,
                                                       const std::vector<DuplicateGroupRow>& possible, bool binary,
                                                       DuplicateSort sort) {
    // Copies both lists into shared storage, so the arguments need not outlive the result.
    return sharedSections(std::make_shared<const std::vector<DuplicateGroupRow>>(groups),
                          std::make_shared<const std::vector<DuplicateGroupRow>>(possible), binary, sort);
}

std::vector<DuplicateSection> DuplicatesView::sharedSections(const SharedGroups& groups, const SharedGroups& possible,
                                                             bool binary, DuplicateSort sort) {
    const auto texts = DuplicateGroupDisplay::Texts::current();
    std::vector<DuplicateSection> result;
    if (groups && !groups->empty()) result.push_back({identicalTitle(), sortedDisplays(groups, binary, sort, texts)});
    if (possible && !possible->empty())
        result.push_back({possibleTitle(), sortedDisplays(possible, binary, sort, texts)});
    return result;
}

// shown_ starts as an empty list, not null, before any result has arrived.
DuplicatesView::DuplicatesView(AppModel* model, Executor& background, Executor& gui, QWidget* parent)
    : QWidget(parent), background_(background), gui_(gui), list_(new DuplicateSectionsList(model, this)),
      shown_(std::make_shared<const std::vector<DuplicateSection>>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(list_);
}

void DuplicatesView::setInputs(Inputs inputs) {
    if (inputs_ && *inputs_ == inputs) return;
    // Remembered when asked for, not when the result arrives, so repeating a request still in
    // progress starts no second run. This is a copy, since the lambda below takes the original by
    // move.
    inputs_ = inputs;
    // If request 2 finishes before request 1, sequence_ is already 2 when result 1 arrives, and
    // that result is dropped.
    const uint64_t number = ++sequence_;
    runThenApply(
        background_, gui_, this,
        [inputs = std::move(inputs)] {
            return std::make_shared<const std::vector<DuplicateSection>>(
                sharedSections(inputs.groups, inputs.possible, inputs.binary, inputs.sort));
        },
        [this, number](std::shared_ptr<const std::vector<DuplicateSection>> made) {
            // A slower, older computation must not replace a newer order.
            if (number != sequence_) return;
            // shown_ and the list share one result; the copy must come before the move on the next
            // line.
            shown_ = made;
            list_->setSections(std::move(made));
        });
}

} // namespace Sondrel
