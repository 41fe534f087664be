#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "Sondrel/insights/view/DuplicatesView.h"
#include "Sondrel/insights/InsightDisplay.h"
#include "Sondrel/insights/view/InsightTableView.h"

#include "Sondrel/model/InsightContent.h"
#include "Sondrel/model/base/InsightKind.h"
#include "Sondrel/shell/kit/ScreenChrome.h"

class QVBoxLayout;

namespace Sondrel {

class AppModel;
class DuplicatesCheckingView;
class DuplicatesFilterBar;

// The screen of one insight list: the bar above the list, the list or what stands in for it, and the
// path bar below. It follows the model: a duplicates check starting, rows arriving or the units
// changing choose the branch and the content again on the next refresh.
class InsightScreen : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    InsightScreen(AppModel& model, InsightKind kind, QWidget* parent = nullptr);

    QString screenTitle() const override;
    QString screenHelp() const override;
    std::optional<ScreenHeader> screenHeader() const override;

    // The names of the parts shown, top to bottom: "DuplicatesFilterBar", "EmptyStateView", "InsightPathBar", …
    const QStringList& parts() const { return parts_; }

private:
    void rebuild();
    QStringList partNames(const InsightContent& shown) const;
    QString contentName(const InsightContent& shown) const;
    QWidget* part(const QString& name, const InsightContent& shown);
    // Hands the parts that stay across refreshes what the model holds now.
    void feed(const InsightContent& shown);
    InsightTableView::Input tableInput(const InsightContent& shown);
    DuplicatesView::Inputs duplicatesInputs();
    DuplicatesFilterBar* filterBar();

    AppModel& model_;
    InsightKind kind_;
    QVBoxLayout* layout_ = nullptr;
    QStringList parts_;
    std::optional<EmptyStateKind> shownState_;
    QPointer<InsightTableView> table_;
    QPointer<DuplicatesView> duplicates_;
    QPointer<DuplicatesCheckingView> checking_;
    // The possible duplicates last handed on: kept while the model's list is equal, so the parts see the
    // same storage and reload nothing. The identical groups come shared from the model.
    SharedGroups possible_;
};

} // namespace Sondrel
