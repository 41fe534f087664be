#pragma once

#include <QToolButton>

#include "Sondrel/shell/state/ScanMenuState.h"

class QMenu;

namespace Sondrel {

// The toolbar's scan menu: names the scan on screen and pops up the saved scans to switch to,
// "Scan Folder…" and the drives without a saved scan. The menu is filled afresh each time it opens.
class ScanMenuButton : public QToolButton {
    Q_OBJECT

public:
    ScanMenuButton(ScanMenuState state, bool compact, QWidget* parent = nullptr);

    const ScanMenuState& state() const { return state_; }
    void setState(ScanMenuState state);
    QMenu* scanMenu() const { return menu_; }
    // Fills the menu from the state, as opening it does.
    void fillMenu();

    // "A scan is running. …" while busy, else the full title and what the menu offers.
    static QString helpText(const ScanMenuState& state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyState();
    void showSymbol();

    ScanMenuState state_;
    bool compact_;
    QMenu* menu_;
};

// `&` doubled, so that a name is not read as a mnemonic in a menu item's text.
QString actionText(const QString& text);
// A tooltip that shows `text` as it stands, never as markup.
QString plainToolTip(const QString& text);

} // namespace Sondrel
