#include "Sondrel/insights/DuplicatesView.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include "Sondrel/insights/DuplicateSectionsList.h"
#include "Sondrel/model/Executor.h"

namespace Sondrel {

namespace {

bool sameList(const SharedGroups& a, const SharedGroups& b) {
    if (a == b) return true;
    const bool emptyA = !a || a->empty();
    const bool emptyB = !b || b->empty();
    if (emptyA || emptyB) return emptyA && emptyB;
    return *a == *b;
}

std::vector<DuplicateGroupDisplay> sortedDisplays(const std::vector<DuplicateGroupRow>& groups, bool binary,
                                                  DuplicateSort sort) {
    std::vector<const DuplicateGroupRow*> order;
    order.reserve(groups.size());
    for (const DuplicateGroupRow& group : groups) order.push_back(&group);
    std::stable_sort(order.begin(), order.end(),
                     [sort](const DuplicateGroupRow* a, const DuplicateGroupRow* b) { return precedes(sort, *a, *b); });
    std::vector<DuplicateGroupDisplay> displays;
    displays.reserve(order.size());
    for (const DuplicateGroupRow* group : order) displays.push_back(DuplicateGroupDisplay::make(*group, binary));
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
    std::vector<DuplicateSection> result;
    if (!groups.empty()) result.push_back({identicalTitle(), sortedDisplays(groups, binary, sort)});
    if (!possible.empty()) result.push_back({possibleTitle(), sortedDisplays(possible, binary, sort)});
    return result;
}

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
    inputs_ = inputs;
    const uint64_t number = ++sequence_;
    runThenApply(
        background_, gui_, this,
        [inputs = std::move(inputs)] {
            static const std::vector<DuplicateGroupRow> none;
            return std::make_shared<const std::vector<DuplicateSection>>(
                sections(inputs.groups ? *inputs.groups : none, inputs.possible ? *inputs.possible : none,
                         inputs.binary, inputs.sort));
        },
        [this, number](std::shared_ptr<const std::vector<DuplicateSection>> made) {
            // A slower, older computation must not replace a newer order.
            if (number != sequence_) return;
            shown_ = made;
            list_->setSections(std::move(made));
        });
}

} // namespace Sondrel
