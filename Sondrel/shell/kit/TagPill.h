#pragma once

#include <QColor>
#include <QWidget>

#include "Sondrel/insights/ItemTag.h"

namespace Sondrel {

class Theme;

// One item tag as a small tinted rounded label; it never wraps or shortens its text.
class TagPill : public QWidget {
    Q_OBJECT

public:
    explicit TagPill(ItemTag tag, QWidget* parent = nullptr);

    ItemTag tag() const { return tag_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The colour of a tag's group: safe, review, cloud, or the neutral secondary.
    static QColor color(ItemTag tag, const Theme& theme);
    static QFont font();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ItemTag tag_;
    QString text_;
};

} // namespace Sondrel
