#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QListView>
#include <QPointer>
#include <QWidget>

#include "Sondrel/insights/ClutterGroup.h"
#include "Sondrel/insights/ClutterSections.h"

class QLabel;
class QMenu;

namespace Sondrel {

class AppModel;
class ClutterSectionsDelegate;
class ClutterSectionsModel;
class Executor;
class ObservedRefresh;

// The developer-clutter screen: the summary line over one card per rule group, each with its total, its
// explanation and the items it matched. Sums and sizes are worked out on `background` whenever the
// groups or the units change; only the newest result is shown, an older one finishing later is dropped.
// With a model its groups and units are followed and rows can be selected; without one it shows what
// setGroups gives it and rows cannot be selected.
class ClutterView : public QWidget {
    Q_OBJECT

public:
    ClutterView(AppModel* model, Executor& background, Executor& gui, QWidget* parent = nullptr);
    // Follows the model, on its own executors.
    explicit ClutterView(AppModel& model, QWidget* parent = nullptr);

    void setGroups(std::shared_ptr<const std::vector<ClutterGroup>> groups, bool binary);

    const ClutterSections& shown() const;
    QString summaryText() const;
    QListView* list() const { return list_; }
    // The row menu of a line: the selection's rows when the line is part of it, else the line's row
    // alone, which becomes the selection. Nothing on a header line, or without a model.
    QMenu* rowMenu(int line);
    // Shows the line's item in the file manager, its row becoming the one selected.
    void revealLine(int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int summaryGap = 8;

    void followModel();
    void placeSummary();
    void selectionChanged();

    QPointer<AppModel> model_;
    Executor& background_;
    Executor& gui_;
    QLabel* summary_ = nullptr;
    QListView* list_ = nullptr;
    ClutterSectionsModel* sections_ = nullptr;
    ClutterSectionsDelegate* delegate_ = nullptr;
    ObservedRefresh* refresher_ = nullptr;
    uint64_t latest_ = 0;
    // What was last asked for, so that an unchanged input asks for nothing.
    std::shared_ptr<const std::vector<ClutterGroup>> followed_;
    bool followedBinary_ = false;
};

} // namespace Sondrel
