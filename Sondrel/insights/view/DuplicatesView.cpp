#include "Sondrel/insights/view/DuplicatesView.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include "Sondrel/insights/view/DuplicateSectionsList.h"
#include "Sondrel/model/base/Executor.h"
#include "Tarnwick/support/WorkTeam.h"
#include "Tarnwick/text/CollationKeys.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Sondrel {

namespace {

bool sameList(const SharedGroups& a, const SharedGroups& b) {
    if (a == b) return true;
    const bool emptyA = !a || a->empty();
    const bool emptyB = !b || b->empty();
    if (emptyA || emptyB) return emptyA && emptyB;
    return *a == *b;
}

// The values of the chosen sort, larger first; nothing when they are equal and names decide.
std::optional<bool> byValue(const DuplicateGroupRow& a, const DuplicateGroupRow& b, DuplicateSort sort) {
    const auto largerFirst = [](uint64_t x, uint64_t y) -> std::optional<bool> {
        if (x == y) return std::nullopt;
        return x > y;
    };
    switch (sort) {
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

// Pieces small enough that a list of tens of thousands is shared by every core.
constexpr size_t pieceSize = 2048;

// Puts `positions` (indices of `groups`) in the order of their names' collation keys, then of their
// ids' bytes, keeping the order of equals. Each name is collated once.
void sortByName(const std::vector<DuplicateGroupRow>& groups, std::span<size_t> positions) {
    const Tarnwick::text::CollationKeys keys(
        positions.size(), [&](size_t index) { return std::string_view(groups[positions[index]].name); }, pieceSize);
    std::vector<uint32_t> order(positions.size());
    std::iota(order.begin(), order.end(), uint32_t(0));
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const auto names = Tarnwick::text::byteCompare(keys[a], keys[b]);
        if (names != 0) return names < 0;
        return Tarnwick::text::byteCompare(groups[positions[a]].id, groups[positions[b]].id) < 0;
    });
    std::vector<size_t> sorted(positions.size());
    for (size_t index = 0; index < order.size(); ++index) sorted[index] = positions[order[index]];
    std::copy(sorted.begin(), sorted.end(), positions.begin());
}

// The order of `precedes`: the values of the chosen sort, then the names, then the ids. Names are
// collated only where values tie, which for every sort but the name is a small part of the list.
std::vector<size_t> sortedPositions(const std::vector<DuplicateGroupRow>& groups, DuplicateSort sort) {
    std::vector<size_t> positions(groups.size());
    std::iota(positions.begin(), positions.end(), size_t(0));
    if (sort == DuplicateSort::name) {
        sortByName(groups, positions);
        return positions;
    }
    std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
        return byValue(groups[a], groups[b], sort).value_or(false);
    });
    for (size_t first = 0; first < positions.size();) {
        size_t last = first + 1;
        while (last < positions.size() && !byValue(groups[positions[first]], groups[positions[last]], sort)) ++last;
        if (last - first > 1) sortByName(groups, std::span(positions).subspan(first, last - first));
        first = last;
    }
    return positions;
}

std::vector<DuplicateGroupDisplay> sortedDisplays(const SharedGroups& shared, bool binary, DuplicateSort sort,
                                                  const DuplicateGroupDisplay::Texts& texts) {
    const std::vector<DuplicateGroupRow>& groups = *shared;
    const std::vector<size_t> positions = sortedPositions(groups, sort);
    std::vector<size_t> places(positions.size());
    for (size_t place = 0; place < positions.size(); ++place) places[positions[place]] = place;
    std::vector<DuplicateGroupDisplay> displays(positions.size());
    // Composing the texts is most of the work left: pieces of the list on several threads. Each piece
    // reads its groups in the order they are stored, which the memory follows far better than the
    // sorted one, and shares the list through an owner of its own, so that the threads do not all
    // count references on one counter.
    const size_t pieces = (positions.size() + pieceSize - 1) / pieceSize;
    const auto makePiece = [&](size_t piece) {
        const auto owner = std::make_shared<const SharedGroups>(shared);
        const size_t end = std::min(groups.size(), (piece + 1) * pieceSize);
        for (size_t index = piece * pieceSize; index < end; ++index)
            displays[places[index]] = DuplicateGroupDisplay::make(
                std::shared_ptr<const DuplicateGroupRow>(owner, &groups[index]), binary, texts);
    };
    if (pieces <= 1) {
        for (size_t piece = 0; piece < pieces; ++piece) makePiece(piece);
        return displays;
    }
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    Tarnwick::WorkTeam team(std::min(cores, pieces) - 1);
    team.run(pieces, makePiece);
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
            return std::make_shared<const std::vector<DuplicateSection>>(
                sharedSections(inputs.groups, inputs.possible, inputs.binary, inputs.sort));
        },
        [this, number](std::shared_ptr<const std::vector<DuplicateSection>> made) {
            // A slower, older computation must not replace a newer order.
            if (number != sequence_) return;
            shown_ = made;
            list_->setSections(std::move(made));
        });
}

} // namespace Sondrel
