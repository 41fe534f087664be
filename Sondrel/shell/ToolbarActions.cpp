/*
 * Lays out a search button and, on request, a rescan button in one row. The constructor settles
 * labels, tooltips and enabled states from the content and window values, and later changes to
 * those are not picked up. The callbacks are copied into the connections, so neither argument has
 * to outlive construction.
 */
#include "Sondrel/shell/ToolbarActions.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "Sondrel/shell/Icons.h"
#include "Sondrel/shell/Theme.h"

namespace Sondrel {

std::optional<RescanScope> ToolbarActions::effectiveScope(const Content& content, const WindowValues& values) {
    if (content.rescanScope) return content.rescanScope;
    if (values.rescanTarget) return RescanScope::whole(*values.rescanTarget);
    return std::nullopt;
}

ToolbarActions::ToolbarActions(Content content, const WindowValues& values, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    search_ = new QToolButton(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setAccessibleName(tr("Search"));
    search_->setAutoRaise(true);
    search_->setIcon(Icons::pixmap("magnifyingglass", 16, Theme(palette()).label(), devicePixelRatioF()));
    if (content.compactSearch) {
        search_->setToolButtonStyle(Qt::ToolButtonIconOnly);
        search_->setToolTip(tr("Search (Ctrl+K)"));
    } else {
        search_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        search_->setText(tr("Search  Ctrl+K"));
    }
    // The screen's own search wins over the palette; with neither, the button is disabled.
    std::function<void()> search = content.onSearch ? content.onSearch : values.openPalette;
    search_->setEnabled(static_cast<bool>(search));
    connect(search_, &QToolButton::clicked, this, [search] {
        if (search) search();
    });
    row->addWidget(search_);

    // This leaves rescan_ null, so a caller of rescanButton() must check for that.
    if (!content.showsRescan) return;
    rescan_ = new QToolButton(this);
    rescan_->setObjectName(QStringLiteral("rescan"));
    rescan_->setAutoRaise(true);
    const std::optional<RescanScope> scope = effectiveScope(content, values);
    // The scope's title is used only when there is a scope and the short label was not asked for.
    rescan_->setText(scope && !content.shortRescan ? scope->title() : tr("Rescan"));
    rescan_->setEnabled(static_cast<bool>(content.onRescan));
    // The notice of a running scan takes the place of the scope's help.
    rescan_->setToolTip(values.scanBusy ? tr("A scan is already running") : scope ? scope->help() : QString());
    connect(rescan_, &QToolButton::clicked, this, [rescan = content.onRescan] {
        if (rescan) rescan();
    });
    row->addWidget(rescan_);
}

} // namespace Sondrel
