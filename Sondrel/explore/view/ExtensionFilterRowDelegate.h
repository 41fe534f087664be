#pragma once

#include <QStyledItemDelegate>

namespace Sondrel {

// One row of the filter list: the name over its path (cut at the head, so the file's own folder stays
// readable), and the size at the trailing edge.
class ExtensionFilterRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ExtensionFilterRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QFont pathFont();
    static QFont sizeFont();
};

} // namespace Sondrel
