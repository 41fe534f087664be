#pragma once

#include <cstdint>

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>
#include <QRectF>

namespace Sondrel {

class TreemapView;

// One tile for assistive tools: a button with the tile's label whose press does what a click does. It
// holds the view weakly: once the view is gone it has an empty rectangle and a press does nothing.
class TreemapTileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TreemapTileAccessible(TreemapView* view, int32_t node, QRectF rect, QString label);

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The tile's action; false once the view is gone or shows the tile no more.
    bool press() const;
    int32_t node() const { return node_; }

private:
    QPointer<TreemapView> view_;
    int32_t node_;
    QRectF rect_;
    QString label_;
};

} // namespace Sondrel
