#pragma once

#include <vector>

#include <QAccessibleWidget>

namespace Sondrel {

class LivePreviewMap;

// What a screen reader finds in the live map: one element per tile, read as "name, size", with the
// value "still scanning" while the tile's folder is read. Made by the accessibility factory that
// LivePreviewMap installs.
class LivePreviewAccessibility : public QAccessibleWidget {
public:
    explicit LivePreviewAccessibility(LivePreviewMap* map);
    ~LivePreviewAccessibility() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The factory QAccessible::installFactory takes.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

private:
    LivePreviewMap* map() const;

    // One element per tile position, made when first asked for and kept until the map goes.
    mutable std::vector<QAccessible::Id> elements_;
};

} // namespace Sondrel
