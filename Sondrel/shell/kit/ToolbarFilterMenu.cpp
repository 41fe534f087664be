/*
 * Offers file kinds as a filter and shows on the button whether a filter is active. Picking an
 * item only calls a callback and leaves active_ alone, so the button changes when setActive() is
 * given the new filter. A click runs popUp(), which builds the menu from active_ at that moment
 * and shows it if the button is on screen.
 */
#include "Sondrel/shell/kit/ToolbarFilterMenu.h"

#include <QMenu>

#include "Sondrel/explore/FileKindTitle.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/kit/ScanMenuButton.h"
#include "Sondrel/shell/kit/ToolbarButtonLabel.h"

namespace Sondrel {

namespace {

constexpr int menuGap = 4;

// The length is passed on because a string_view need not end in a null character.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

ToolbarFilterMenu::ToolbarFilterMenu(std::optional<ExtensionFilterResult> active, bool compact,
                                     std::function<void(Tarnwick::FileKind)> onKind, std::function<void()> onExtension,
                                     std::function<void()> onClear, QWidget* parent)
    : QToolButton(parent), active_(std::move(active)), compact_(compact), onKind_(std::move(onKind)),
      onExtension_(std::move(onExtension)), onClear_(std::move(onClear)) {
    setAutoRaise(true);
    setAccessibleName(tr("Filter"));
    setToolTip(tr("Show only one type of file, in the folder in view"));
    connect(this, &QToolButton::clicked, this, &ToolbarFilterMenu::popUp);
    refreshLabel();
}

void ToolbarFilterMenu::setActive(std::optional<ExtensionFilterResult> active) {
    active_ = std::move(active);
    refreshLabel();
}

void ToolbarFilterMenu::refreshLabel() {
    // The button's text stays the same with or without a filter, so the filled symbol is its
    // visible sign of an active one.
    ToolbarButtonLabel label{.symbol = active_ ? "line.3.horizontal.decrease.circle.fill" : "line.3.horizontal.decrease.circle",
                             .chevron = !compact_};
    if (!compact_) label.text = tr("Filter");
    label.applyTo(this);
    setAccessibleDescription(active_ ? active_->heading() : QString());
}

QMenu* ToolbarFilterMenu::makeMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A kind filter's kind, read once as plain values.
    const bool kindFilter = active_.has_value() && active_->kind.has_value();
    // Without a kind filter the first kind only fills the variable: kindFilter is tested before it
    // is compared. The list of kinds must not be empty.
    const Tarnwick::FileKind activeKind = kindFilter ? *active_->kind : Tarnwick::allFileKinds.front();
    for (const Tarnwick::FileKind kind : Tarnwick::allFileKinds) {
        // The icon takes the palette's colour of this moment, which is enough for a menu rebuilt
        // on each click. It is rendered at a fixed pixel ratio of 2, not the widget's own.
        QAction* item = menu->addAction(QIcon(Icons::pixmap(fileKindSymbol(kind), 16, Theme(palette()).label(), 2.0)), actionText(title(kind)));
        item->setObjectName(QStringLiteral("filterMenu.") + fromView(Tarnwick::rawValue(kind)));
        item->setCheckable(true);
        item->setChecked(kindFilter && activeKind == kind);
        connect(item, &QAction::triggered, this, [this, kind] {
            if (onKind_) onKind_(kind);
        });
    }
    if (onExtension_) {
        menu->addSeparator();
        QAction* byExtension = menu->addAction(tr("By Extension…"));
        byExtension->setObjectName(QStringLiteral("filterMenu.extension"));
        byExtension->setCheckable(true);
        // An active filter without a kind counts as an extension filter: this item is then ticked
        // and no kind is.
        byExtension->setChecked(active_.has_value() && !kindFilter);
        connect(byExtension, &QAction::triggered, this, [this] {
            if (onExtension_) onExtension_();
        });
    }
    // Clearing is offered only while there is a filter to clear.
    if (active_) {
        menu->addSeparator();
        QAction* clear = menu->addAction(tr("Clear Filter"));
        clear->setObjectName(QStringLiteral("filterMenu.clear"));
        connect(clear, &QAction::triggered, this, [this] {
            if (onClear_) onClear_();
        });
    }
    return menu;
}

std::optional<QPoint> ToolbarFilterMenu::popupPosition() const {
    if (window() == nullptr || !window()->isVisible() || !isVisible()) return std::nullopt;
    return mapToGlobal(rect().bottomLeft() + QPoint(0, menuGap));
}

void ToolbarFilterMenu::popUp() {
    // The position is checked before the menu is built, so a hidden button creates no menu that
    // would never close and delete itself.
    const std::optional<QPoint> at = popupPosition();
    if (!at) return;
    makeMenu()->popup(*at);
}

} // namespace Sondrel
