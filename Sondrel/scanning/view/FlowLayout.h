#pragma once

#include <vector>

#include <QLayout>
#include <QList>
#include <QSizeF>

namespace Sondrel {

// Sets its items side by side in their order and starts a new line when the next one would pass the
// width, like words in a paragraph. Lines are left-aligned; items of different heights are centred
// on their line; an item wider than the width stands alone on its line, never squeezed.
class FlowLayout : public QLayout {
public:
    struct Line {
        std::vector<int> items;
        double width = 0;
        double height = 0;
        bool operator==(const Line&) const = default;
    };

    FlowLayout(double spacing, double lineSpacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The lines of items of the given sizes; a maximum width of infinity keeps them on one line.
    static std::vector<Line> lines(const std::vector<QSizeF>& sizes, double maxWidth, double spacing);
    // The size the lines take: the widest line, and the heights with the line spacing between them.
    static QSizeF measure(const std::vector<Line>& lines, double lineSpacing);

    double itemSpacing() const { return spacing_; }
    double lineSpacing() const { return lineSpacing_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> itemSizes() const;

    double spacing_;
    double lineSpacing_;
    QList<QLayoutItem*> items_;
};

} // namespace Sondrel
