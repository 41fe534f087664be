#pragma once

#include <QStyledItemDelegate>

namespace Sondrel {

class AppModel;
class DuplicateSectionsModel;

// Paints the lines of the duplicates list: section titles, and the group cards a slice per line (the
// header with its summary and freed space, the note, the copy lines with "Suggested to keep" and their
// tags), each copy highlighted while the model's insight selection holds it.
class DuplicateCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int listPadding = 14;
    static constexpr int itemSpacing = 8;
    static constexpr int cardPadding = 12;
    static constexpr int lineSpacing = 6;
    static constexpr int sectionGap = 10;
    static constexpr int copyHeight = 22;
    static constexpr double cardRadius = 10;

    // `model` may be null: copies are then never highlighted.
    DuplicateCardDelegate(const DuplicateSectionsModel& lines, const AppModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The space above a line's own content: the list's padding or the spacing between items, a
    // section's gap, a card's padding.
    int gapAbove(int row) const;
    // The width the list is laid out for; the notes wrap to it.
    void setListWidth(int width) { listWidth_ = width; }
    // The rectangle of a copy line's selectable row within its line.
    QRect copyRowRect(const QRect& line, int row) const;

private:
    int contentHeight(int row) const;
    int gapBelow(int row) const;
    int noteWidth() const;
    void paintCardSlice(QPainter& painter, const QRect& line, int row) const;
    void paintHeader(QPainter& painter, const QRect& content, int row) const;
    void paintCopy(QPainter& painter, const QRect& line, int row) const;

    const DuplicateSectionsModel& lines_;
    const AppModel* model_;
    int listWidth_ = 600;
};

} // namespace Sondrel
