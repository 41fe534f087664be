/*
 * Builds the widgets of one insight screen: a clutter view alone, or a list with an optional area
 * bar above it. Each list shares a stack with a computing view. A refresher rereads the model,
 * chooses which of the two is in front and hands the rows found to a plain list model, so data
 * flows one way, from the application model to the view.
 */
#include "Sondrel/insights/InsightPage.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Sondrel/insights/ClutterView.h"
#include "Sondrel/insights/DisplayText.h"
#include "Sondrel/insights/InsightComputingView.h"
#include "Sondrel/insights/InsightsCoordinator.h"
#include "Sondrel/insights/ListAreaBar.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/ObservedRefresh.h"
#include "Sondrel/shell/InsightTitle.h"

namespace Sondrel {

namespace {

// The rows of one list as plain lines of path and detail, until the insight table takes their place.
class PlainRows final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<InsightRow> rows) {
        // A model reset makes the view drop its selection and current item, so an unchanged list
        // returns before it.
        if (rows == rows_) return;
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // A valid parent is itself a row, and the rows of a flat list have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
        const InsightRow& row = rows_[size_t(index.row())];
        const QString path = row.path.empty() ? displayText(row.name) : displayText(row.path);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return row.detail ? path + QStringLiteral(" — ") + *row.detail : path;
        return {};
    }

private:
    std::vector<InsightRow> rows_;
};

QWidget* listOf(AppModel& model, InsightKind kind, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* stack = new QStackedLayout(holder);
    auto* computing = new InsightComputingView(kind, holder);
    auto* list = new QListView(holder);
    list->setObjectName("insightList");
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideLeft);
    auto* rows = new PlainRows(list);
    list->setModel(rows);
    stack->addWidget(computing);
    stack->addWidget(list);
    // Becomes null when the model is destroyed, so a refresh that runs later returns without
    // touching it.
    QPointer<AppModel> held(&model);
    auto* refresher = new ObservedRefresh(holder, [held, kind, stack, computing, list, rows] {
        if (!held) return;
        const InsightsCoordinator* insights = held->insights();
        const auto found = held->insightRows().find(kind);
        // Waiting needs both: no entry for this kind, and a coordinator that is absent or still
        // computing. An entry with zero rows counts as delivered and shows the empty list, and so
        // does a missing entry once the coordinator is idle.
        const bool waiting = found == held->insightRows().end() && (!insights || insights->isComputing());
        stack->setCurrentWidget(waiting ? static_cast<QWidget*>(computing) : list);
        rows->setRows(found == held->insightRows().end() ? std::vector<InsightRow>{} : found->second);
    });
    refresher->refreshNow();
    return holder;
}

} // namespace

InsightPage::InsightPage(AppModel& model, InsightKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setObjectName(QStringLiteral("insight-") + QString::fromUtf8(rawValue(kind)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The clutter view fills the page by itself, so neither bar nor list is made.
    if (kind == InsightKind::developerClutter) {
        column->addWidget(new ClutterView(model, this));
        return;
    }
    if (ListAreaBar::isShown(kind)) column->addWidget(new ListAreaBar(&model, kind, this));
    column->addWidget(listOf(model, kind, this), 1);
}

QString InsightPage::screenTitle() const { return insightTitle(kind_); }

} // namespace Sondrel
