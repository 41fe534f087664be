/*
 * Builds the right-click menu for insight rows, choosing its entries by how many rows have a path.
 * For a single row, the commands' enabled states are first probed with that row temporarily set as
 * the model's acting row, and only then are the entries made. Triggering an entry sets the
 * selection before running the action. The entries keep copies of the rows and a guarded pointer
 * to the model, so they do not rely on the caller's data.
 */
#include "Sondrel/insights/view/InsightRowMenu.h"

#include <QMenu>
#include <QPointer>

#include "Sondrel/insights/actions/InsightRowActions.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/shell/style/Icons.h"

namespace Sondrel {

namespace {

// Puts the model's acting rows back on every way out of the probe.
class ActingRowsGuard {
public:
    // The old rows are copied in the initialiser list, before the body replaces them; an unset
    // value is kept as unset and restored as such.
    ActingRowsGuard(AppModel& model, std::vector<InsightRow> rows) : model_(model), before_(model.actingRows) {
        model_.actingRows = std::move(rows);
    }
    ~ActingRowsGuard() { model_.actingRows = before_; }
    ActingRowsGuard(const ActingRowsGuard&) = delete;
    ActingRowsGuard& operator=(const ActingRowsGuard&) = delete;

private:
    AppModel& model_;
    std::optional<std::vector<InsightRow>> before_;
};

// Every entry first makes the rows the selection, so that the command and the list agree on them.
void addEntry(QMenu& menu, AppModel& model, const QString& title, const std::vector<InsightRow>& rows,
              std::function<void(AppModel&)> action, bool enabled) {
    QAction* entry = menu.addAction(title);
    entry->setEnabled(enabled);
    // The menu is the context object, so the connection ends with it. The rows are captured by
    // value because the caller's vector is gone by the time an entry is chosen.
    QObject::connect(entry, &QAction::triggered, &menu,
                     [guard = QPointer<AppModel>(&model), rows, action = std::move(action)] {
                         if (!guard) return;
                         guard->setInsightSelection(rows);
                         action(*guard);
                     });
}

void addSeveralRowEntries(QMenu& menu, AppModel& model, const std::vector<InsightRow>& rows) {
    addEntry(menu, model, QMenu::tr("Copy Names"), rows, [](AppModel& m) { InsightRowActions::copyRowNames(m); },
             true);
    addEntry(menu, model, QMenu::tr("Copy Paths"), rows, [](AppModel& m) { InsightRowActions::copyRowPaths(m); },
             true);
    addEntry(menu, model, QMenu::tr("Add to Review Tray"), rows, [](AppModel& m) { m.addSelectionToTray(); }, true);
    menu.addSeparator();
    // The move asks for the setting that allows it and for confirmation itself.
    addEntry(menu, model, QMenu::tr("Move to Bin…"), rows, [](AppModel& m) { m.moveSelectionToBin(); },
             InsightRowMenu::canMoveToBin(model));
}

void addCommandEntries(QMenu& menu, AppModel& model, const InsightRow& row, const CommandGroups& groups) {
    std::vector<std::pair<const AppCommand*, bool>> probed;
    {
        // The inner scope puts the former acting rows back before any entry is built. A command
        // without an isEnabled test counts as enabled.
        ActingRowsGuard acting(model, {row});
        for (const auto& group : groups)
            for (const AppCommand& command : group)
                probed.emplace_back(&command, !command.isEnabled || command.isEnabled(model));
    }
    // Walks the probed answers in the same nested order in which they were stored. Empty groups
    // stored nothing, so skipping them keeps the two in step: groups of 2, 0 and 3 commands use
    // answers 0 to 1 and 2 to 4, with one separator between them.
    size_t next = 0;
    bool first = true;
    for (const auto& group : groups) {
        if (group.empty()) continue;
        if (!first) menu.addSeparator();
        first = false;
        for (const AppCommand& command : group) {
            const bool enabled = probed[next++].second;
            QAction* entry = menu.addAction(Icons::icon(command.symbol), command.title);
            entry->setEnabled(enabled);
            QObject::connect(entry, &QAction::triggered, &menu,
                             [guard = QPointer<AppModel>(&model), row, perform = command.perform] {
                                 if (!guard) return;
                                 guard->setInsightSelection({row});
                                 if (perform) perform(*guard);
                             });
        }
    }
}

} // namespace

// A model without a scanner cannot be scanning, so the move is allowed then.
bool InsightRowMenu::canMoveToBin(const AppModel& model) {
    const ScanCoordinator* scanner = model.scanner();
    return !scanner || !scanner->isScanning();
}

QMenu* InsightRowMenu::make(AppModel& model, std::vector<InsightRow> rows, const GroupSource& groups, QWidget* parent) {
    // Filtering comes before counting: three rows of which two lack a path give the one-item menu.
    std::erase_if(rows, [](const InsightRow& row) { return row.path().empty(); });
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("insightRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A single row with an empty group source leaves the menu empty. groups(model) is evaluated
    // before addCommandEntries swaps in the acting row, so only the isEnabled calls run under that
    // swap.
    if (rows.size() >= 2)
        addSeveralRowEntries(*menu, model, rows);
    else if (rows.size() == 1 && groups)
        addCommandEntries(*menu, model, rows.front(), groups(model));
    return menu;
}

} // namespace Sondrel
