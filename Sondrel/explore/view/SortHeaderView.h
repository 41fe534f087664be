#pragma once

#include <QHeaderView>

namespace Sondrel {

// A table header whose sort arrow points the way the rows run: up for an ascending order (A at the
// top), down for a descending one (largest first). Qt's own header draws it the other way round.
class SortHeaderView : public QHeaderView {
    Q_OBJECT

public:
    explicit SortHeaderView(QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

} // namespace Sondrel
