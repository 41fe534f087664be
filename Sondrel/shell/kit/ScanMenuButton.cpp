/*
 * Shows the current scan on a tool button and rebuilds its drop-down menu from the held state each
 * time the menu is about to open. setState replaces that state and refreshes the button's text,
 * tooltip and accessible name, but a menu already filled keeps its old entries until the next
 * fillMenu. Choosing an entry runs the callback from the state the menu was filled with. The icon
 * is a pixmap drawn in a palette colour, so a palette change has to draw it again.
 */
#include "Sondrel/shell/kit/ScanMenuButton.h"

#include <QEvent>
#include <QMenu>
#include <QTextDocument>

#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

QString actionText(const QString& text) {
    QString doubled = text;
    // "R&D" becomes "R&&D", which Qt draws as "R&D"; a single ampersand would vanish and underline
    // the D.
    doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return doubled;
}

QString plainToolTip(const QString& text) {
    // Converting empty text would give non-empty markup, and Qt would then pop up a blank tooltip.
    if (text.isEmpty()) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

ScanMenuButton::ScanMenuButton(ScanMenuState state, bool compact, QWidget* parent)
    : QToolButton(parent), state_(std::move(state)), compact_(compact), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("scanMenu"));
    setPopupMode(QToolButton::InstantPopup);
    showSymbol();
    setToolButtonStyle(compact_ ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, &ScanMenuButton::fillMenu);
    applyState();
}

void ScanMenuButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) showSymbol();
}

void ScanMenuButton::showSymbol() { setIcon(QIcon(Icons::pixmap("internaldrive", 16, Theme(palette()).label(), 2.0))); }

void ScanMenuButton::setState(ScanMenuState state) {
    state_ = std::move(state);
    applyState();
}

QString ScanMenuButton::helpText(const ScanMenuState& state) {
    if (state.busy) return tr("A scan is running. Switch when it has finished.");
    return tr("%1: switch to another scan, or scan a folder or drive.").arg(state.fullTitle);
}

void ScanMenuButton::applyState() {
    setText(compact_ ? QString() : actionText(state_.title));
    setToolTip(plainToolTip(helpText(state_)));
    setAccessibleName(tr("Scan: ") + state_.fullTitle);
}

void ScanMenuButton::fillMenu() {
    menu_->clear();
    const ScanMenuState state = state_;
    menu_->addSection(tr("Saved scans"));
    for (const ScanMenuState::Choice& choice : state.choices) {
        QAction* pick = menu_->addAction(actionText(choice.title));
        if (choice.isCurrent) pick->setIcon(QIcon(Icons::pixmap("checkmark", 16, Theme(palette()).label(), 2.0)));
        pick->setEnabled(!choice.isCurrent && !state.busy);
        // The function and the root are copied into the connection: the local state is gone by the
        // time an entry is triggered, and a callback that calls setState must not replace the
        // function it is running in.
        connect(pick, &QAction::triggered, this, [run = state.onPick.run, root = choice.root] {
            if (run) run(root);
        });
    }
    menu_->addSeparator();
    const bool canStart = state.canScan && !state.busy;
    QAction* folder = menu_->addAction(tr("Scan Folder…"));
    folder->setObjectName(QStringLiteral("scanFolder"));
    folder->setEnabled(canStart);
    connect(folder, &QAction::triggered, this, [run = state.onScanFolder.run] {
        if (run) run();
    });
    // Leaving here keeps a Drives heading without entries out of the menu.
    if (state.drives.empty()) return;
    menu_->addSection(tr("Drives"));
    for (const ScanMenuState::Drive& drive : state.drives) {
        QAction* scan = menu_->addAction(actionText(tr("Scan %1").arg(drive.name)));
        scan->setEnabled(canStart);
        connect(scan, &QAction::triggered, this, [run = state.onDrive.run, id = drive.id] {
            if (run) run(id);
        });
    }
}

} // namespace Sondrel
