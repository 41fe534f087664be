#include "Sondrel/shell/InsightScreen.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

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
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    parts_.clear();
    const auto add = [this](QWidget* widget, int stretch = 0) {
        parts_ << widget->property("partName").toString();
        layout_->addWidget(widget, stretch);
    };
    const InsightsCoordinator* coordinator = model_.insights();
    if (kind_ == InsightKind::duplicates && coordinator) {
        if (!hidesFilterBar(coordinator->duplicatesPhase().kind)) add(standIn(QStringLiteral("DuplicatesFilterBar"), false));
        add(content(), 1);
        add(standIn(QStringLiteral("InsightPathBar"), false));
        return;
    }
    if (ListAreaBar::isShown(kind_)) add(standIn(QStringLiteral("ListAreaBar"), false));
    add(content(), 1);
    if (kind_ != InsightKind::byType) add(standIn(QStringLiteral("InsightPathBar"), false));
}

QWidget* InsightScreen::content() {
    const InsightContent shown = model_.insightContent(kind_);
    model_.settings(); // the units the lists are drawn in
    switch (shown.kind) {
    case InsightContent::Case::checking: return standIn(QStringLiteral("DuplicatesCheckingView"), true);
    case InsightContent::Case::empty: {
        auto* view = new EmptyStateView(*shown.state, model_.emptyStateAction(*shown.state), nullptr, std::nullopt);
        view->setProperty("partName", QStringLiteral("EmptyStateView"));
        return view;
    }
    case InsightContent::Case::rows:
        if (kind_ == InsightKind::developerClutter) return standIn(QStringLiteral("ClutterView"), true);
        if (kind_ == InsightKind::duplicates) return standIn(QStringLiteral("DuplicatesView"), true);
        return standIn(QStringLiteral("InsightTableView"), true);
    case InsightContent::Case::computing: break;
    }
    return standIn(QStringLiteral("InsightComputingView"), true);
}

} // namespace Sondrel
