/*
 * Answers an assistive tool's questions about one tile from the node, rectangle and label given at
 * construction, and passes a press on to the view, which decides by node what happens. Calls that
 * need the view check the weak pointer first, since a tool may keep this object longer than the
 * view lives.
 */
#include "Sondrel/views/view/TreemapTileAccessible.h"

#include "Sondrel/views/view/TreemapView.h"

namespace Sondrel {

TreemapTileAccessible::TreemapTileAccessible(TreemapView* view, int32_t node, QRectF rect, QString label)
    : view_(view), node_(node), rect_(rect), label_(std::move(label)) {}

QWindow* TreemapTileAccessible::window() const {
    if (!view_) return nullptr;
    return view_->window()->windowHandle();
}

QAccessibleInterface* TreemapTileAccessible::parent() const {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QString TreemapTileAccessible::text(QAccessible::Text kind) const {
    return kind == QAccessible::Name ? label_ : QString();
}

QRect TreemapTileAccessible::rect() const {
    if (!view_) return {};
    // Only the corner is mapped to the screen. Rounding goes outwards: x from 10.4 to 15.6 becomes
    // 10 to 16.
    return QRectF(view_->mapToGlobal(rect_.topLeft()), rect_.size()).toAlignedRect();
}

QAccessible::State TreemapTileAccessible::state() const {
    QAccessible::State state;
    state.invisible = view_.isNull() || !view_->isVisible();
    return state;
}

void* TreemapTileAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList TreemapTileAccessible::actionNames() const { return {pressAction()}; }

void TreemapTileAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction()) press();
}

bool TreemapTileAccessible::press() const { return view_ && view_->activate(node_); }

} // namespace Sondrel
