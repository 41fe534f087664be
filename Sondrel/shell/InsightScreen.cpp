#include "Sondrel/shell/InsightScreen.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "Sondrel/insights/ClutterView.h"
#include "Sondrel/insights/InsightComputingView.h"
#include "Sondrel/insights/InsightsCoordinator.h"
#include "Sondrel/insights/ListAreaBar.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/ObservedRefresh.h"
#include "Sondrel/scanning/EmptyStateView.h"
#include "Sondrel/shell/InsightTitle.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"

namespace Sondrel {

namespace {

// A view of a neighbouring screen not built yet, named so that a reviewer sees which one stands here.
QWidget* standIn(const QString& name, bool fills) {
    auto* label = new QLabel(name + QStringLiteral(" \u2014 ") + QCoreApplication::translate("InsightScreen", "Not built yet"));
    label->setObjectName(name);
    label->setProperty("partName", name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::body());
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(8);
    if (fills) label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return label;
}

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
    refresher->refreshNow();
}

QString InsightScreen::screenTitle() const { return insightTitle(kind_); }

QString InsightScreen::screenHelp() const {
    if (kind_ == InsightKind::byType)
        return tr("Files that aren\u2019t media, documents, archives, apps, developer or system files: mostly app data, "
                  "databases, caches, logs and backups, and any file without an extension.");
    if (kind_ == InsightKind::duplicates)
        return tr("Files with identical contents, found by reading them. Keep one copy of each group; removing the "
                  "others frees their space.");
    return {};
}

void InsightScreen::rebuild() {
    const InsightContent shown = model_.insightContent(kind_);
    const QStringList wanted = partNames(shown);
    // The parts follow the model on their own; the screen is only put together again when its shape changes,
    // so that a refresh keeps focus, scroll positions and the check boxes' state.
    if (wanted == parts_ && shown.state == shownState_) return;
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    parts_ = wanted;
    shownState_ = shown.state;
    for (const QString& name : parts_) {
        const bool fills = name != QLatin1String("ListAreaBar") && name != QLatin1String("DuplicatesFilterBar") &&
                           name != QLatin1String("InsightPathBar");
        layout_->addWidget(part(name, shown), fills ? 1 : 0);
    }
}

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
    case InsightContent::Case::computing: break;
    }
    return QStringLiteral("InsightComputingView");
}

QWidget* InsightScreen::part(const QString& name, const InsightContent& shown) {
    QWidget* widget = nullptr;
    if (name == QLatin1String("ListAreaBar")) widget = new ListAreaBar(&model_, kind_);
    else if (name == QLatin1String("InsightComputingView")) widget = new InsightComputingView(kind_);
    else if (name == QLatin1String("ClutterView")) widget = new ClutterView(model_);
    else if (name == QLatin1String("EmptyStateView"))
        widget = new EmptyStateView(*shown.state, model_.emptyStateAction(*shown.state), nullptr, std::nullopt);
    else return standIn(name, name != QLatin1String("DuplicatesFilterBar") && name != QLatin1String("InsightPathBar"));
    widget->setProperty("partName", name);
    return widget;
}

} // namespace Sondrel
