#pragma once

#include <map>
#include <optional>
#include <tuple>
#include <span>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "Sondrel/explore/view/ColumnFitting.h"

namespace Sondrel {

// The name cell of the folder table and the insight tables: the item's icon, its category swatch, the
// name elided in the middle, and its tags as small pills after the name. Tags that do not fit
// disappear from the right; a cloud-only pill that does not fit leaves a small cloud mark in its
// place. A placeholder row ("Sorting…") shows only its text, in "secondary".
class FolderNameCell final : public QStyledItemDelegate, public ColumnFitting {
    Q_OBJECT

public:
    explicit FolderNameCell(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::optional<int> fittingWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Which pills of the given widths show in `room`, in order: each while it and every pill before it
    // fit; at the first that does not, the cloud mark shows instead when that pill is the cloud-only
    // one (`cloudIndex`) and at least cloudMarkSize remains.
    struct TagLayout {
        std::vector<bool> visible;
        bool cloudMark = false;
    };
    static TagLayout layOutTags(double room, std::span<const int> widths, std::optional<size_t> cloudIndex);
    // The room the pills have in a cell of `width` beside a name of `nameWidth`.
    static double tagRoom(int width, double nameWidth, bool showsIcon);

    const QFont& tagFont() const { return tagFont_; }
    // Without the icon and the category swatch the name starts at the cell's leading edge.
    void setShowsIcon(bool shows) { showsIcon_ = shows; }
    bool showsIcon() const { return showsIcon_; }
    int pillWidth(const QString& title) const;

    static constexpr int iconLead = 37; // 2 + icon 16 + 5 + swatch 8 + 6
    static constexpr int plainLead = 4;
    static constexpr int spacing = 4;
    static constexpr int cloudMarkSize = 12;
    static constexpr int pillHeight = 15;

private:
    // The row icons, made once per symbol and pixel ratio: looking an icon up in the theme reads the disk.
    const QPixmap& iconPixmap(const QString& symbol, double pixelRatio, const QColor& tint) const;

    QFont tagFont_;
    bool showsIcon_ = true;
    mutable std::map<std::tuple<QString, double, QRgb>, QPixmap> icons_;
};

} // namespace Sondrel
