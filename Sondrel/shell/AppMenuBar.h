#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QObject>

#include "Sondrel/commands/MenuCommand.h"

class QAction;
class QMenu;
class QMenuBar;

namespace Sondrel {

class ShellModel;

// The menu bar made from the registered commands: File, Edit, View, Go and Help, each command once
// as an action (its id as objectName) with its symbol and, when it has a modifier, its shortcut;
// the application's own commands in File (and About in Help); Switch Scan in File and Filter by
// Type in Edit. Enabled states are checked again whenever a menu opens.
class AppMenuBar : public QObject {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> quit;
        std::function<void()> copy;
        std::function<bool()> canCopy;
        std::function<void()> openHelp;
        std::function<void()> openSettings{};
    };

    AppMenuBar(QMenuBar* bar, const MenuCommandSource* commands, ShellModel& model, Actions actions);

    QMenu* menu(MenuPlace place) const;
    QMenu* switchScanMenu() const { return switchScan_; }
    QMenu* filterMenu() const { return filter_; }
    QAction* copyAction() const { return copy_; }
    // The Settings window's item; none when the commands bring their own.
    QAction* settingsAction() const { return settings_; }
    // Every command's enabled state, asked afresh.
    void refreshEnabled();
    // Switch Scan from the model's scan menu: absent without one, disabled with one choice or busy.
    void fillSwitchScan();

    // A filter command's title: the file kind's, when the id is "filterByType." and a kind's raw value.
    static QString filterTitle(const MenuCommand& command);

private:
    QAction* addCommand(QMenu* menu, const MenuCommand& command, bool withShortcut);

    const MenuCommandSource* commands_;
    ShellModel& model_;
    std::map<MenuPlace, QMenu*> menus_;
    QMenu* switchScan_ = nullptr;
    QMenu* filter_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* settings_ = nullptr;
    std::vector<std::pair<QAction*, std::function<bool()>>> enabledTests_;
};

} // namespace Sondrel
