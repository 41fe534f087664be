#pragma once

#include <vector>

#include <QAbstractListModel>

#include "Sondrel/insights/ClutterSections.h"

namespace Sondrel {

// The clutter screen's list, flat: each section's header line, then one line per matched item. Lines are
// found by a binary search over the sections' first lines, so a million items cost no per-line storage.
class ClutterSectionsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        isHeaderRole = Qt::UserRole + 1,
        // "insightRow-" and the row's id; nothing on header lines.
        rowIdRole,
        // The line's place in its card: whether it closes the card at the bottom.
        closesCardRole,
        isFirstSectionRole,
    };

    struct Line {
        const ClutterSections::Section* section = nullptr;
        const ClutterGroup* group = nullptr;
        const InsightRow* row = nullptr; // nothing on a header line
        bool closesCard = false;
        bool firstSection = false;
    };

    using QAbstractListModel::QAbstractListModel;

    void setSections(ClutterSections sections);
    const ClutterSections& sections() const { return sections_; }

    Line line(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ClutterSections sections_;
    std::vector<int> firstLines_; // the header line of each section
    int lineCount_ = 0;
};

} // namespace Sondrel
