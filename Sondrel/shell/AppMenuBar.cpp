/*
 * Builds the menus once, in the constructor, from a list of commands read at that moment; later
 * work touches just enabled states and the Switch Scan submenu. addCommand turns a command into an
 * action and stores it with its enabled test in enabledTests_, which refreshEnabled walks when a
 * menu is about to open. Switch Scan is different: fillSwitchScan throws its entries away and
 * makes them again from the model's scan menu. Triggering an action calls a stored callback, and
 * an empty callback does nothing.
 */
#include "Sondrel/shell/AppMenuBar.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "Sondrel/explore/FileKindTitle.h"
#include "Sondrel/onboarding/HelpMenuItem.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/kit/ScanMenuButton.h"
#include "Sondrel/shell/SettingsWindow.h"
#include "Sondrel/shell/ShellModel.h"

namespace Sondrel {

namespace {

constexpr std::string_view filterPrefix = "filterByType.";

// Shift alone counts as a modifier here: Ctrl+R and Shift+R both pass, while Space or F5 alone
// does not.
bool hasModifier(QKeyCombination shortcut) { return shortcut.keyboardModifiers() != Qt::NoModifier; }

} // namespace

// The callbacks in `actions` are moved out one by one into the connections, so each can be used in
// one place. Items appear in the order they are added, so moving a block moves its items in the
// menu.
AppMenuBar::AppMenuBar(QMenuBar* bar, const MenuCommandSource* commands, ShellModel& model, Actions actions)
    : QObject(bar), commands_(commands), model_(model) {
    // A null source gives an empty list, and the fixed items are still built. Commands the source
    // gains after this point get no action.
    const std::vector<MenuCommand> all = commands_ != nullptr ? commands_->menuCommands() : std::vector<MenuCommand>{};
    QMenu* file = bar->addMenu(tr("&File"));
    QMenu* edit = bar->addMenu(tr("&Edit"));
    QMenu* view = bar->addMenu(tr("&View"));
    QMenu* go = bar->addMenu(tr("&Go"));
    QMenu* help = bar->addMenu(tr("&Help"));
    // MenuPlace::app and MenuPlace::filterByType have no entry here; menu() maps them itself.
    menus_ = {{MenuPlace::file, file}, {MenuPlace::edit, edit}, {MenuPlace::view, view}, {MenuPlace::go, go}, {MenuPlace::help, help}};

    // Help: the help window first, then the help commands; About, an application command, last.
    help->addAction(makeHelpMenuItem(help, std::move(actions.openHelp)));
    // Captures the local list by reference, so it must not be kept beyond the constructor.
    const auto listOf = [&](QMenu* menu, MenuPlace place) {
        menu->addSeparator();
        for (const MenuCommand& command : all)
            if (command.place == place) addCommand(menu, command, true);
    };
    listOf(file, MenuPlace::file);
    switchScan_ = file->addMenu(tr("Switch Scan"));
    switchScan_->setObjectName(QStringLiteral("switchScan"));
    connect(switchScan_, &QMenu::aboutToShow, this, &AppMenuBar::fillSwitchScan);

    copy_ = edit->addAction(tr("&Copy"));
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setShortcut(QKeySequence::Copy);
    connect(copy_, &QAction::triggered, this, [copy = std::move(actions.copy)] {
        if (copy) copy();
    });
    // Copy shows whether there is anything to copy while the menu is open; its shortcut always
    // reaches the model, which copies nothing when nothing is selected.
    connect(edit, &QMenu::aboutToShow, this, [this, canCopy = std::move(actions.canCopy)] { copy_->setEnabled(!canCopy || canCopy()); });
    // A disabled action ignores its shortcut, so Copy has to be enabled again once the menu
    // closes. Copy is not in enabledTests_, so refreshEnabled does not undo this.
    connect(edit, &QMenu::aboutToHide, this, [this] { copy_->setEnabled(true); });
    listOf(edit, MenuPlace::edit);
    filter_ = edit->addMenu(tr("Filter by Type"));
    filter_->setObjectName(QStringLiteral("filterByType"));
    // No shortcuts are set on these items, and the text addCommand gave them is replaced by the
    // file kind's title.
    for (const MenuCommand& command : all)
        if (command.place == MenuPlace::filterByType) addCommand(filter_, command, false)->setText(actionText(filterTitle(command)));
    listOf(view, MenuPlace::view);
    listOf(go, MenuPlace::go);
    listOf(help, MenuPlace::help);

    // The application's own commands: About in Help, the rest (Settings…) in File, then Quit.
    file->addSeparator();
    for (const MenuCommand& command : all)
        if (command.place == MenuPlace::app) addCommand(command.id == "about" ? help : file, command, true);
    // The Settings window's own item, unless the commands bring one.
    if (std::ranges::none_of(all, [](const MenuCommand& command) { return command.id == "settings"; })) {
        settings_ = file->addAction(tr("Settings\u2026"));
        settings_->setObjectName(QStringLiteral("settings"));
        settings_->setShortcut(SettingsWindow::openKeys());
        connect(settings_, &QAction::triggered, this, [openSettings = std::move(actions.openSettings)] {
            if (openSettings) openSettings();
        });
    }
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setObjectName(QStringLiteral("quit"));
    quit->setShortcut(QKeySequence::Quit);
    // With the application context the shortcut works from any window of the application, not just
    // the one that holds this menu bar.
    quit->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit, &QAction::triggered, this, [quit = std::move(actions.quit)] {
        if (quit) quit();
    });

    // The filter submenu is listed because its commands have enabled tests too. Switch Scan is
    // left out because it has its own connection to fillSwitchScan.
    for (QMenu* menu : {file, edit, view, go, help, filter_}) connect(menu, &QMenu::aboutToShow, this, &AppMenuBar::refreshEnabled);
    // Shortcuts can fire before a menu has ever been opened, so the enabled states must be right
    // from the start.
    refreshEnabled();
    fillSwitchScan();
}

// MenuPlace::app answers with File, although the "about" command sits in Help. A place without a
// menu gives null.
QMenu* AppMenuBar::menu(MenuPlace place) const {
    if (place == MenuPlace::filterByType) return filter_;
    const auto found = menus_.find(place == MenuPlace::app ? MenuPlace::file : place);
    return found != menus_.end() ? found->second : nullptr;
}

// Returns the action so that the caller can still change it, as the filter loop does with the
// text.
QAction* AppMenuBar::addCommand(QMenu* menu, const MenuCommand& command, bool withShortcut) {
    QAction* action = menu->addAction(actionText(command.title));
    action->setObjectName(QString::fromStdString(command.id));
    if (!command.symbol.empty()) action->setIcon(Icons::icon(command.symbol));
    // A plain key (Space) would fire while typing; it stays with the screens that bind it.
    if (withShortcut && command.shortcut && hasModifier(*command.shortcut)) action->setShortcut(QKeySequence(*command.shortcut));
    // The callback is copied into the connection, because the command belongs to the constructor's
    // local list and is gone when that returns.
    connect(action, &QAction::triggered, this, [perform = command.perform] {
        if (perform) perform();
    });
    // The raw pointer stays usable because these actions are not removed from their menus again.
    // Switch Scan's entries must not be added here: clear() deletes them.
    enabledTests_.emplace_back(action, command.isEnabled);
    return action;
}

// A command without a test counts as enabled.
void AppMenuBar::refreshEnabled() {
    for (const auto& [action, test] : enabledTests_) action->setEnabled(!test || test());
    fillSwitchScan();
}

void AppMenuBar::fillSwitchScan() {
    // Clearing first keeps repeated calls from piling up entries; this runs both when File opens
    // and when the submenu itself does.
    switchScan_->clear();
    const std::optional<ScanMenuState> state = model_.scanMenu();
    switchScan_->menuAction()->setVisible(state.has_value());
    if (!state) return;
    // Two choices and no scan in progress enable the submenu; one choice, or a busy state with
    // five, disables it.
    switchScan_->setEnabled(state->choices.size() >= 2 && !state->busy);
    for (const ScanMenuState::Choice& choice : state->choices) {
        QAction* pick = switchScan_->addAction(actionText(choice.title));
        pick->setEnabled(!choice.isCurrent && !state->busy);
        // The handler and the root are copied, since `state` ends with this call and the click
        // comes later.
        connect(pick, &QAction::triggered, this, [run = state->onPick.run, root = choice.root] {
            if (run) run(root);
        });
    }
}

// The 13 characters of the prefix are cut off and the rest is compared with each kind's raw value.
// An id without the prefix, or with an unknown rest, keeps the command's own title.
QString AppMenuBar::filterTitle(const MenuCommand& command) {
    const std::string_view id = command.id;
    if (id.starts_with(filterPrefix)) {
        const std::string_view rest = id.substr(filterPrefix.size());
        for (const Tarnwick::FileKind kind : Tarnwick::allFileKinds)
            if (Tarnwick::rawValue(kind) == rest) return title(kind);
    }
    return command.title;
}

} // namespace Sondrel
