#pragma once

#include <vector>

#include <QAccessibleWidget>

namespace Sondrel {

class TreemapView;

// The treemap for assistive tools: a group named "Treemap" with one button per tile. The buttons are
// made when a tool first asks for them and replaced after each new set of tiles.
class TreemapAccessible : public QAccessibleWidget {
public:
    explicit TreemapAccessible(TreemapView* view);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;

    // Installs the factory that gives every TreemapView this interface; once per process.
    static void install();

private:
    TreemapView* view() const;
    void forgetStaleChildren() const;

    mutable std::vector<QAccessible::Id> children_;
    mutable uint64_t stamp_ = 0;
};

} // namespace Sondrel
