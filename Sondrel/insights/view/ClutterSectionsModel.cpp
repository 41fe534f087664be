/*
 * Turns sections of differing length into one run of line numbers for the view. setSections
 * replaces the data and works out where each section begins; after that, line() maps a number back
 * to its section, group and item, and data() and flags() answer from what it finds. The pointers
 * line() hands out lead into sections_, so they hold only until the next setSections.
 */
#include "Sondrel/insights/view/ClutterSectionsModel.h"

#include <algorithm>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

void ClutterSectionsModel::setSections(ClutterSections sections) {
    beginResetModel();
    sections_ = std::move(sections);
    firstLines_.clear();
    firstLines_.reserve(sections_.sections.size());
    int next = 0;
    for (const ClutterSections::Section& section : sections_.sections) {
        firstLines_.push_back(next);
        next += 1 + static_cast<int>(sections_.groupOf(section).rows.size());
    }
    lineCount_ = next;
    endResetModel();
}

ClutterSectionsModel::Line ClutterSectionsModel::line(int row) const {
    if (row < 0 || row >= lineCount_) return {};
    // upper_bound gives the first section that begins after the row, so the one before it holds
    // the row. With beginnings 0, 4 and 5, row 4 finds the 5, steps back to section 1 and has
    // offset 0, its header. The range check above keeps the step back valid, since the first
    // section begins at 0.
    const auto after = std::upper_bound(firstLines_.begin(), firstLines_.end(), row);
    const size_t index = static_cast<size_t>(after - firstLines_.begin()) - 1;
    const ClutterSections::Section& section = sections_.sections[index];
    const ClutterGroup& group = sections_.groupOf(section);
    Line found{&section, &group, nullptr, false, index == 0};
    const int offset = row - firstLines_[index];
    if (offset == 0) {
        // A section without items is a header alone, so the header has to close the card.
        found.closesCard = group.rows.empty();
    } else {
        found.row = &group.rows[size_t(offset - 1)];
        found.closesCard = offset == static_cast<int>(group.rows.size());
    }
    return found;
}

int ClutterSectionsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lineCount_; }

QVariant ClutterSectionsModel::data(const QModelIndex& index, int role) const {
    const Line found = line(index.row());
    if (!found.section) return {};
    switch (role) {
    case Qt::DisplayRole:
        return found.row ? displayText(found.row->path()) : found.group->rule;
    case Qt::AccessibleTextRole:
        if (!found.row) return found.group->rule + QStringLiteral(", ") + found.section->total;
        return found.row->detail ? displayText(found.row->path()) + QStringLiteral(", ") + *found.row->detail
                                 : displayText(found.row->path());
    case Qt::ToolTipRole:
        return found.row ? QVariant(plainTipText(displayText(found.row->path()))) : QVariant(found.group->explanation);
    case isHeaderRole:
        return found.row == nullptr;
    case rowIdRole:
        return found.row ? QVariant(QStringLiteral("insightRow-") + QString::fromUtf8(found.row->id().data(), qsizetype(found.row->id().size()))) : QVariant();
    case closesCardRole:
        return found.closesCard;
    case isFirstSectionRole:
        return found.firstSection;
    default:
        return {};
    }
}

Qt::ItemFlags ClutterSectionsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (line(index.row()).row == nullptr) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace Sondrel
