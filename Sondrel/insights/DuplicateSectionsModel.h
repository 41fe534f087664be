#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QAbstractListModel>

#include "Sondrel/insights/DuplicateSection.h"

namespace Sondrel {

// The duplicates list as flat lines for a QListView: each section's title, then per group its header,
// its note when it has one, and one line per copy. The lines are made once per set of sections; the
// texts come ready-made from the sections.
class DuplicateSectionsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class LineKind : uint8_t { title, header, note, copy };
    struct Line {
        LineKind kind = LineKind::title;
        uint32_t section = 0;
        uint32_t group = 0;
        uint32_t copy = 0;
        bool lastOfCard = false;
    };

    explicit DuplicateSectionsModel(QObject* parent = nullptr);

    void setSections(std::shared_ptr<const std::vector<DuplicateSection>> sections);
    const std::vector<DuplicateSection>& sections() const { return *sections_; }
    const Line& line(int row) const { return lines_[size_t(row)]; }
    const DuplicateSection& section(const Line& line) const { return (*sections_)[line.section]; }
    const DuplicateGroupDisplay& group(const Line& line) const { return section(line).groups[line.group]; }
    const DuplicateCopyDisplay& copy(const Line& line) const { return group(line).copies[line.copy]; }
    // The texts a line shows, joined with " | ".
    QString lineText(const Line& line) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::shared_ptr<const std::vector<DuplicateSection>> sections_;
    std::vector<Line> lines_;
};

} // namespace Sondrel
