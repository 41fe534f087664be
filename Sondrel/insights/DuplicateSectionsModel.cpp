/*
 * Flattens sections, groups and copies into one list of lines that a view can address by row. A
 * line holds only indices into sections_, so setSections() replaces both together inside a model
 * reset, and the accessors follow the indices back to the ready-made texts. lineText() joins those
 * texts for display and for accessibility.
 */
#include "Sondrel/insights/DuplicateSectionsModel.h"

#include <QStringList>

#include "Sondrel/model/base/DisplayText.h"

namespace Sondrel {

DuplicateSectionsModel::DuplicateSectionsModel(QObject* parent)
    : QAbstractListModel(parent), sections_(std::make_shared<const std::vector<DuplicateSection>>()) {}

void DuplicateSectionsModel::setSections(std::shared_ptr<const std::vector<DuplicateSection>> sections) {
    beginResetModel();
    // Null becomes an empty list, so sections_ can be dereferenced at any time.
    sections_ = sections ? std::move(sections) : std::make_shared<const std::vector<DuplicateSection>>();
    lines_.clear();
    size_t count = 0;
    for (const DuplicateSection& section : *sections_) {
        count += 1;
        // A header, an optional note and the copies: a group with a note and three copies takes 1
        // + 1 + 3 = 5 lines, and its section's title one more.
        for (const DuplicateGroupDisplay& group : section.groups) count += 1 + (group.note ? 1 : 0) + group.copies.size();
    }
    lines_.reserve(count);
    for (uint32_t s = 0; s < sections_->size(); ++s) {
        lines_.push_back({LineKind::title, s, 0, 0, false});
        const auto& groups = (*sections_)[s].groups;
        for (uint32_t g = 0; g < groups.size(); ++g) {
            lines_.push_back({LineKind::header, s, g, 0, false});
            if (groups[g].note) lines_.push_back({LineKind::note, s, g, 0, false});
            for (uint32_t c = 0; c < groups[g].copies.size(); ++c) lines_.push_back({LineKind::copy, s, g, c, false});
            // Marks whichever line came last for this group: normally the last copy, but the note
            // or the header when the group has no copies.
            lines_.back().lastOfCard = true;
        }
    }
    endResetModel();
}

// Reads only the fields that the line's kind uses; the other indices are left at 0. A copy line
// needs its row pointer to be set.
QString DuplicateSectionsModel::lineText(const Line& line) const {
    switch (line.kind) {
    case LineKind::title: return section(line).title;
    case LineKind::header: {
        const DuplicateGroupDisplay& shown = group(line);
        QStringList texts{displayText(shown.name), shown.summary};
        if (shown.freed) texts << *shown.freed;
        return texts.join(QStringLiteral(" | "));
    }
    case LineKind::note: return group(line).note.value_or(QString());
    case LineKind::copy: {
        const DuplicateCopyDisplay& shown = copy(line);
        QStringList texts{displayText(shown.row->path())};
        if (shown.isSuggestedKeep) texts << tr("Suggested to keep");
        for (ItemTag tag : shown.row->tags)
            if (tag != ItemTag::duplicate) texts << label(tag);
        return texts.join(QStringLiteral(" | "));
    }
    }
    return {};
}

// The list is flat, so a valid parent has no children.
int DuplicateSectionsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

QVariant DuplicateSectionsModel::data(const QModelIndex& index, int role) const {
    // line() does not check its row, so the range is checked here.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) return lineText(line(index.row()));
    return {};
}

// Lines are enabled but not selectable.
Qt::ItemFlags DuplicateSectionsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

} // namespace Sondrel
