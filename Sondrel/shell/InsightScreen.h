#pragma once

#include <QStringList>
#include <QWidget>

#include "Sondrel/model/InsightContent.h"
#include "Sondrel/model/InsightKind.h"
#include "Sondrel/shell/ScreenChrome.h"

class QVBoxLayout;

namespace Sondrel {

class AppModel;

// The screen of one insight list: the bar above the list, the list or what stands in for it, and the
// path bar below. It follows the model: a duplicates check starting, rows arriving or the units
// changing choose the branch and the content again on the next refresh.
class InsightScreen : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    InsightScreen(AppModel& model, InsightKind kind, QWidget* parent = nullptr);

    QString screenTitle() const override;
    QString screenHelp() const override;

    // The names of the parts shown, top to bottom: "DuplicatesFilterBar", "EmptyStateView", "InsightPathBar", …
    const QStringList& parts() const { return parts_; }

private:
    void rebuild();
    QStringList partNames(const InsightContent& shown) const;
    QString contentName(const InsightContent& shown) const;
    QWidget* part(const QString& name, const InsightContent& shown);

    AppModel& model_;
    InsightKind kind_;
    QVBoxLayout* layout_ = nullptr;
    QStringList parts_;
    std::optional<EmptyStateKind> shownState_;
};

} // namespace Sondrel
