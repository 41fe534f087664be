#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QPixmap>
#include <QString>

namespace Sondrel {

// One row of the palette's list, drawn flat: a symbol and a text on the left, a shortcut or a size on
// the right. A path loses its start when it is too long, so that the name at its end stays in view.
class PaletteRowButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Content {
        // The symbol drawn in the label colour, ready to paint; none leaves the text at the left.
        QPixmap symbol;
        QString text;
        QString trailing;
        // The trailing text is a figure (a size): equal-width digits, so sizes line up.
        bool trailingIsFigure = false;
        bool elideStart = false;
    };

    static constexpr int symbolSize = 15;

    PaletteRowButton(Content content, QWidget* parent = nullptr);

    const Content& content() const { return content_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The text as drawn at the row's present width.
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF textRect() const;

    Content content_;
    QFont trailingFont_;
    bool selected_ = false;
};

} // namespace Sondrel
