/*
 * Presents the treemap to assistive technology as a group with one child per element of the view.
 * Children are made when first asked for and stored by their Qt ids, at the same index as their
 * element. The view's stamp tells when its elements have changed, and child lookups check it
 * before using a stored id.
 */
#include "Sondrel/views/view/TreemapAccessible.h"

#include <mutex>

#include "Sondrel/views/view/TreemapTileAccessible.h"
#include "Sondrel/views/view/TreemapView.h"

namespace Sondrel {

namespace {

QAccessibleInterface* treemapFactory(const QString& className, QObject* object) {
    // Returning null for other classes lets Qt ask the remaining factories.
    if (className != QLatin1String(TreemapView::staticMetaObject.className())) return nullptr;
    auto* view = qobject_cast<TreemapView*>(object);
    return view != nullptr ? new TreemapAccessible(view) : nullptr;
}

} // namespace

TreemapAccessible::TreemapAccessible(TreemapView* view)
    : QAccessibleWidget(view, QAccessible::Grouping, TreemapView::tr("Treemap")) {}

void TreemapAccessible::install() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&treemapFactory); });
}

TreemapView* TreemapAccessible::view() const { return static_cast<TreemapView*>(widget()); }

// Buttons of earlier tiles are dropped when a new set of tiles has been applied. Buttons whose view has
// gone stay with their holders, answering that there is nothing to press.
void TreemapAccessible::forgetStaleChildren() const {
    // The count is compared as well, so a list not yet filled is not taken for current when the
    // stamps happen to match.
    if (stamp_ == view()->elementsStamp() && children_.size() == view()->elements().size()) return;
    for (const QAccessible::Id id : children_)
        if (id != 0) QAccessible::deleteAccessibleInterface(id);
    // An id of 0 marks a child that has not been made yet.
    children_.assign(view()->elements().size(), 0);
    stamp_ = view()->elementsStamp();
}

int TreemapAccessible::childCount() const { return static_cast<int>(view()->elements().size()); }

QAccessibleInterface* TreemapAccessible::child(int index) const {
    forgetStaleChildren();
    if (index < 0 || static_cast<size_t>(index) >= children_.size()) return nullptr;
    QAccessible::Id& id = children_[static_cast<size_t>(index)];
    if (id == 0) {
        const TreemapView::TileElement& element = view()->elements()[static_cast<size_t>(index)];
        // Registering hands the interface to Qt, which is why it is removed through its id and
        // never deleted directly. Node, rectangle and label are given at creation, so a child has
        // to be replaced when the elements change.
        id = QAccessible::registerAccessibleInterface(new TreemapTileAccessible(
            view(), element.node, element.rect, view()->elementLabel(static_cast<size_t>(index))));
    }
    return QAccessible::accessibleInterface(id);
}

int TreemapAccessible::indexOfChild(const QAccessibleInterface* child) const {
    forgetStaleChildren();
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i] != 0 && QAccessible::accessibleInterface(children_[i]) == child) return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* TreemapAccessible::childAt(int x, int y) const {
    // Qt passes screen coordinates, while tiles use the view's own. The deepest tile decides, and
    // if it has no element the answer is null, not its parent folder.
    const QPointF local = view()->mapFromGlobal(QPointF(x, y));
    const Tarnwick::TreemapTile* tile = view()->tileAt(local);
    if (tile == nullptr) return nullptr;
    const auto& elements = view()->elements();
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].node == tile->id) return child(static_cast<int>(i));
    return nullptr;
}

QString TreemapAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name) return TreemapView::tr("Treemap");
    return QAccessibleWidget::text(kind);
}

} // namespace Sondrel
