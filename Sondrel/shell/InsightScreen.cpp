/*
 * Shows one insight as a column of parts chosen from the model's state. ObservedRefresh runs
 * rebuild(), which asks the model for the content and partNames() for the parts it needs. If the
 * parts or the empty state differ from parts_ and shownState_, the column is made again through
 * part(); otherwise the existing widgets stay. Both ways end in feed(), which hands the current
 * data to the views that take it.
 */
#include "Sondrel/shell/InsightScreen.h"

#include <QVBoxLayout>

#include "Sondrel/insights/view/ClutterView.h"
#include "Sondrel/insights/view/DuplicatesCheckingView.h"
#include "Sondrel/insights/view/DuplicatesFilterBar.h"
#include "Sondrel/insights/view/InsightPathBar.h"
#include "Sondrel/insights/view/InsightComputingView.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/insights/view/ListAreaBar.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/scanning/view/EmptyStateView.h"
#include "Sondrel/model/base/InsightTitle.h"

namespace Sondrel {

namespace {

// The list as shared storage: the storage handed on before while the list is unchanged, else a new one.
template <typename Row>
std::shared_ptr<const std::vector<Row>> sharedList(std::shared_ptr<const std::vector<Row>>& kept, const std::vector<Row>& now) {
    // Compares the lists element by element and keeps the old storage when they are equal. A new
    // copy at each call would look like a changed list to a view that compares storage.
    if (!kept || *kept != now) kept = std::make_shared<const std::vector<Row>>(now);
    return kept;
}

// In these two phases partNames() leaves the filter bar out.
bool hidesFilterBar(DuplicatesPhase::Case phase) {
    return phase == DuplicatesPhase::Case::notChecked || phase == DuplicatesPhase::Case::waitingForScan;
}

} // namespace

InsightScreen::InsightScreen(AppModel& model, InsightKind kind, QWidget* parent)
    : QWidget(parent), model_(model), kind_(kind) {
    setObjectName(QStringLiteral("insight"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    auto* refresher = new ObservedRefresh(this, [this] { rebuild(); });
    // Builds the parts before the constructor returns, so layout_ has to exist by now.
    refresher->refreshNow();
}

QString InsightScreen::screenTitle() const { return insightTitle(kind_); }

QString InsightScreen::screenHelp() const {
    if (kind_ == InsightKind::byType)
        return tr("Files that aren't media, documents, archives, apps, developer or system files: mostly app data, "
                  "databases, caches, logs and backups, and any file without an extension.");
    if (kind_ == InsightKind::duplicates) return PlatformWording::linux().duplicatesHelp;
    return {};
}

std::optional<ScreenHeader> InsightScreen::screenHeader() const {
    const QString help = screenHelp();
    // Empty help text becomes no help at all, so the header can tell the two apart.
    return ScreenHeader{.title = screenTitle(), .help = help.isEmpty() ? std::nullopt : std::optional<QString>(help)};
}

void InsightScreen::rebuild() {
    const InsightContent shown = model_.insightContent(kind_);
    const QStringList wanted = partNames(shown);
    // The parts follow the model on their own; the screen is only put together again when its shape changes,
    // so that a refresh keeps focus, scroll positions and the check boxes' state.
    if (wanted == parts_ && shown.state == shownState_) {
        feed(shown);
        return;
    }
    // Deleting a layout item does not delete its widget, so both are deleted.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    parts_ = wanted;
    shownState_ = shown.state;
    for (const QString& name : parts_) {
        // The three bars get stretch 0 and the content 1, so the content takes the height that is
        // left over. Adding to the layout also gives the new widget its parent.
        const bool fills = name != QLatin1String("ListAreaBar") && name != QLatin1String("DuplicatesFilterBar") &&
                           name != QLatin1String("InsightPathBar");
        layout_->addWidget(part(name, shown), fills ? 1 : 0);
    }
    // Needed after a rebuild too: DuplicatesView is made without its inputs and gets them first
    // here.
    feed(shown);
}

void InsightScreen::feed(const InsightContent& shown) {
    if (table_) table_->update(tableInput(shown));
    if (duplicates_) duplicates_->setInputs(duplicatesInputs());
    // Progress is passed on while the content is of the checking kind, the one it belongs to.
    if (checking_ && shown.kind == InsightContent::Case::checking) checking_->setProgress(shown.progress);
}

// The model's own lists are handed on: the table tells an unchanged list by its storage.
InsightTableView::Input InsightScreen::tableInput(const InsightContent& shown) {
    // Empty files are asked for in the empty folders insight alone; other kinds pass a null list.
    SharedRows emptyFiles = kind_ == InsightKind::emptyFolders ? model_.emptyFiles() : nullptr;
    return {kind_, InsightTableSection::sections(kind_, shown.rows, std::move(emptyFiles)),
            model_.settings().useBinaryUnits};
}

DuplicatesView::Inputs InsightScreen::duplicatesInputs() {
    // The groups come from the model as shared storage already, while the possible duplicates are
    // a plain list and go through possible_ to get the same stable storage.
    return {model_.sharedDuplicateGroups(), sharedList(possible_, model_.possibleDuplicates()),
            model_.settings().useBinaryUnits, model_.duplicateSort()};
}

DuplicatesFilterBar* InsightScreen::filterBar() {
    // The coordinator is looked up at each call: the model may be handed another one.
    AppModel* model = &model_;
    // The functions are given by position, so their order must follow Search. Without a
    // coordinator the scope comes from the model, the scope text is empty and cloud folders count
    // as left out.
    DuplicatesFilterBar::Search search{
        [model] {
            const InsightsCoordinator* coordinator = model->insights();
            return coordinator ? coordinator->duplicateScope() : model->duplicatesScope();
        },
        [model] {
            const InsightsCoordinator* coordinator = model->insights();
            return coordinator ? coordinator->duplicateScopeText() : QString();
        },
        [model] {
            const InsightsCoordinator* coordinator = model->insights();
            return coordinator && coordinator->includeCloudFolders();
        },
        [model](bool include) {
            if (InsightsCoordinator* coordinator = model->insights()) coordinator->setIncludeCloudFolders(include);
        },
        [model] { model->findDuplicatesInChosenFolder(); },
        [model] {
            // Clears the chosen folder in the model, then starts a check without one. With no
            // coordinator just the model's scope changes.
            model->setDuplicatesScope(std::nullopt);
            if (InsightsCoordinator* coordinator = model->insights()) coordinator->checkDuplicates(std::nullopt);
        },
    };
    return new DuplicatesFilterBar(model_, std::move(search));
}

// Lists the parts from top to bottom. The names serve both as the shape that rebuild() compares
// and as the keys that part() builds from. For duplicates with a coordinator in the notChecked
// phase, the list is the content and InsightPathBar; past the two early phases DuplicatesFilterBar
// goes on top.
QStringList InsightScreen::partNames(const InsightContent& shown) const {
    QStringList names;
    const InsightsCoordinator* coordinator = model_.insights();
    if (kind_ == InsightKind::duplicates && coordinator) {
        if (!hidesFilterBar(coordinator->duplicatesPhase().kind)) names << QStringLiteral("DuplicatesFilterBar");
        names << contentName(shown) << QStringLiteral("InsightPathBar");
        return names;
    }
    if (ListAreaBar::isShown(kind_)) names << QStringLiteral("ListAreaBar");
    names << contentName(shown);
    if (kind_ != InsightKind::byType) names << QStringLiteral("InsightPathBar");
    return names;
}

QString InsightScreen::contentName(const InsightContent& shown) const {
    switch (shown.kind) {
    case InsightContent::Case::checking: return QStringLiteral("DuplicatesCheckingView");
    case InsightContent::Case::empty: return QStringLiteral("EmptyStateView");
    case InsightContent::Case::rows:
        if (kind_ == InsightKind::developerClutter) return QStringLiteral("ClutterView");
        if (kind_ == InsightKind::duplicates) return QStringLiteral("DuplicatesView");
        return QStringLiteral("InsightTableView");
    // Leaves the switch for the computing view below, which is also the answer for a value no case
    // names.
    case InsightContent::Case::computing: break;
    }
    return QStringLiteral("InsightComputingView");
}

// Makes the widget for a name from partNames(). A name without a branch of its own ends in the
// last one as an empty state, so a new part needs a branch here. That last branch reads
// shown.state, which must hold a value whenever the content is empty.
QWidget* InsightScreen::part(const QString& name, const InsightContent& shown) {
    QWidget* widget = nullptr;
    if (name == QLatin1String("ListAreaBar")) widget = new ListAreaBar(&model_, kind_);
    else if (name == QLatin1String("InsightComputingView")) widget = new InsightComputingView(kind_);
    else if (name == QLatin1String("ClutterView")) widget = new ClutterView(model_);
    else if (name == QLatin1String("InsightTableView")) widget = table_ = new InsightTableView(model_, tableInput(shown));
    else if (name == QLatin1String("DuplicatesView")) {
        // Kept in duplicates_ so that feed() can reach it; table_ and checking_ are set in their
        // branches for the same reason.
        duplicates_ = new DuplicatesView(&model_, model_.userInitiatedExecutor(), model_.guiExecutor());
        widget = duplicates_;
    } else if (name == QLatin1String("DuplicatesCheckingView")) widget = checking_ = new DuplicatesCheckingView(shown.progress);
    else if (name == QLatin1String("DuplicatesFilterBar")) widget = filterBar();
    else if (name == QLatin1String("InsightPathBar")) {
        widget = new InsightPathBar(model_);
        // Its scrolling crumbs would otherwise take a share of the height the list needs.
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    else widget = new EmptyStateView(*shown.state, model_.emptyStateAction(*shown.state), nullptr, std::nullopt);
    widget->setProperty("partName", name);
    return widget;
}

} // namespace Sondrel
