/*
 * Builds a toolbar row whose expanding spacer takes the spare width and so pushes the actions to
 * the right; no parent is passed to the widgets, so the caller must take them over.
 */
#include "Sondrel/shell/kit/ScreenHeader.h"

#include <QSizePolicy>
#include <QWidget>

#include "Sondrel/shell/kit/ScreenTitle.h"
#include "Sondrel/shell/kit/ToolbarActions.h"
#include "Sondrel/shell/state/WindowContext.h"

namespace Sondrel {

QList<QWidget*> ScreenHeader::toolbarWidgets(WindowContext& context) const {
    auto* spacer = new QWidget;
    spacer->setObjectName("toolbarSpacer");
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return {new ScreenTitle(title, help), spacer,
            new ToolbarActions(ToolbarActions::forHeader(*this, context.values()), context)};
}

} // namespace Sondrel
