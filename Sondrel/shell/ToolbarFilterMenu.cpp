/*
 * Offers the file kinds as menu entries and passes each pick to a callback. The two flags decide
 * which further entries the menu holds, so the constructor and setActive have rebuildMenu make it
 * afresh instead of patching it. A pick does not change the flags; the owner reports the new state
 * through setActive.
 */
#include "Sondrel/shell/ToolbarFilterMenu.h"

#include <QMenu>

#include "Sondrel/explore/FileKindTitle.h"

namespace Sondrel {

ToolbarFilterMenu::ToolbarFilterMenu(bool active, bool byExtension, bool compact, Actions actions, QWidget* parent)
    : QToolButton(parent), actions_(std::move(actions)), active_(active), byExtension_(byExtension) {
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setText(tr("Filter"));
    setAccessibleName(tr("Filter"));
    setToolTip(tr("Show only one type of file, in the folder in view"));
    setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    // The button has no icon, so Qt draws its text even in the icon-only style, and a single glyph
    // saves room. The accessible name stays "Filter".
    if (compact) setText(QStringLiteral("\u2261"));
    setMenu(new QMenu(this));
    rebuildMenu();
}

void ToolbarFilterMenu::setActive(bool active, bool byExtension) {
    // Unchanged flags would give the same menu, so the present actions are kept.
    if (active == active_ && byExtension == byExtension_) return;
    active_ = active;
    byExtension_ = byExtension;
    rebuildMenu();
}

void ToolbarFilterMenu::rebuildMenu() {
    QMenu* list = menu();
    // Clearing deletes the actions the menu owns, so no pointer to one may be kept across a
    // rebuild.
    list->clear();
    for (Tarnwick::FileKind kind : Tarnwick::allFileKinds) {
        QAction* action = list->addAction(title(kind));
        const std::string_view raw = Tarnwick::rawValue(kind);
        // A string_view need not end in a NUL byte, so the length is passed along.
        action->setObjectName(QStringLiteral("filterMenu.") + QString::fromLatin1(raw.data(), qsizetype(raw.size())));
        connect(action, &QAction::triggered, this, [this, kind] {
            if (actions_.onKind) actions_.onKind(kind);
        });
    }
    if (actions_.onExtension) {
        list->addSeparator();
        QAction* extension = list->addAction(tr("By Extension…"));
        extension->setObjectName(QStringLiteral("filterMenu.extension"));
        extension->setCheckable(true);
        extension->setChecked(active_ && byExtension_);
        // No check for an empty callback is needed: the entry exists only when onExtension is set,
        // and actions_ does not change after construction.
        connect(extension, &QAction::triggered, this, [this] { actions_.onExtension(); });
    }
    if (active_) {
        list->addSeparator();
        QAction* clear = list->addAction(tr("Clear Filter"));
        clear->setObjectName(QStringLiteral("filterMenu.clear"));
        connect(clear, &QAction::triggered, this, [this] {
            if (actions_.onClear) actions_.onClear();
        });
    }
}

} // namespace Sondrel
