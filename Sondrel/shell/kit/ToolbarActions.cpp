/*
 * Builds a row of buttons once, then keeps it in step with the window's published values. The
 * constructor makes Search and, if asked for, Rescan, and connects to the context's change signal.
 * refresh() does the rest, at the end of construction and again on every change. The scan menu
 * button exists only while there is a menu state to show, so refresh() creates, updates or deletes
 * it.
 */
#include "Sondrel/shell/kit/ToolbarActions.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>

#include "Sondrel/shell/kit/ScreenHeader.h"
#include "Sondrel/shell/kit/ScanMenuButton.h"
#include "Sondrel/shell/kit/ToolbarButtonLabel.h"
#include "Sondrel/shell/state/WindowContext.h"

namespace Sondrel {

namespace {

constexpr int rowSpacing = 8;
constexpr int labelSpacing = 6;

} // namespace

ToolbarActions::Inputs ToolbarActions::forHeader(const ScreenHeader& header, const WindowValues& values) {
    Inputs inputs;
    inputs.onSearch = header.onSearch;
    // With neither action, onRescan stays empty and the constructor disables the button.
    inputs.onRescan = header.onRescan ? header.onRescan : values.rescanActive;
    inputs.showsRescan = header.showsRescan;
    return inputs;
}

ToolbarActions::ToolbarActions(Inputs inputs, WindowContext& context, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), context_(&context), row_(new QHBoxLayout(this)),
      search_(new QToolButton(this)) {
    setObjectName(QStringLiteral("toolbarActions"));
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(rowSpacing);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    search_->setObjectName(QStringLiteral("search"));
    search_->setAccessibleName(tr("Search"));
    search_->setAutoRaise(true);
    ToolbarButtonLabel label{.symbol = "magnifyingglass", .spacing = labelSpacing};
    if (!inputs_.compactSearch) {
        label.text = tr("Search");
        label.secondaryText = searchKeyText();
    }
    label.applyTo(search_);
    if (inputs_.compactSearch) search_->setToolTip(tr("Search (%1)").arg(searchKeyText()));
    connect(search_, &QToolButton::clicked, this, [this] {
        // The palette action is looked up at the click, because publish() swaps in newer closures
        // without a signal when nothing else differs.
        if (inputs_.onSearch) inputs_.onSearch();
        else if (context_ && context_->values().openPalette) context_->values().openPalette();
    });
    row_->addWidget(search_);

    if (inputs_.showsRescan) {
        rescan_ = new QToolButton(this);
        rescan_->setObjectName(QStringLiteral("rescan"));
        rescan_->setToolButtonStyle(Qt::ToolButtonTextOnly);
        rescan_->setEnabled(static_cast<bool>(inputs_.onRescan));
        connect(rescan_, &QToolButton::clicked, this, [this] {
            if (inputs_.onRescan) inputs_.onRescan();
        });
        row_->addWidget(rescan_);
    }
    connect(&context, &WindowContext::changed, this, &ToolbarActions::refresh);
    // The signal reports later changes only, so the values already published are applied here.
    refresh();
}

QString ToolbarActions::searchKeyText() { return QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText); }

std::optional<RescanScope> ToolbarActions::effectiveScope(const std::optional<RescanScope>& scope,
                                                          const std::optional<QString>& rescanTarget) {
    // The row's own scope wins. Without one, a target of "Data" gives the whole scan of "Data";
    // with neither there is no scope.
    if (scope) return scope;
    if (rescanTarget) return RescanScope::whole(*rescanTarget);
    return std::nullopt;
}

void ToolbarActions::refresh() {
    // The QPointer turns null when the context is destroyed, which the row may outlive.
    if (!context_) return;
    const WindowValues& values = context_->values();
    search_->setEnabled(inputs_.onSearch || values.openPalette);

    const bool showsMenu = inputs_.showsScanMenu && values.scanMenu.has_value();
    if (!showsMenu && scanMenu_ != nullptr) {
        // Deleting the widget also takes it out of the row's layout. The pointer must be cleared,
        // as the next refresh tests it and scanMenuButton() hands it out.
        delete scanMenu_;
        scanMenu_ = nullptr;
    } else if (showsMenu && scanMenu_ == nullptr) {
        scanMenu_ = new ScanMenuButton(*values.scanMenu, inputs_.compactSearch || inputs_.compactScanMenu, this);
        // Search is already in the row, so index 0 puts the menu before it.
        row_->insertWidget(0, scanMenu_);
    } else if (showsMenu) {
        scanMenu_->setState(*values.scanMenu);
    }

    if (rescan_ == nullptr) return;
    const std::optional<RescanScope> scope = effectiveScope(inputs_.rescanScope, values.rescanTarget);
    // Without a scope the title is that of a whole rescan with an empty name, the same as for
    // shortRescan.
    rescan_->setText(inputs_.shortRescan || !scope ? RescanScope::whole({}).title() : scope->title());
    if (values.scanBusy) rescan_->setToolTip(tr("A scan is already running"));
    else rescan_->setToolTip(scope ? plainToolTip(scope->help()) : QString());
}

} // namespace Sondrel
