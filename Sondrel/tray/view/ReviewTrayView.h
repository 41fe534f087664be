#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/shell/kit/ScreenChrome.h"
#include "Sondrel/tray/CleanupResult.h"
#include "Sondrel/tray/TrayWarning.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace Sondrel {

class AppModel;
class ObservedRefresh;
class TrayTableView;

// The Review Tray screen ("screen-reviewTray"): what removing everything gathered would free, the
// tray's five actions, the cleanup check's progress and result, the tray's warnings, and the table of
// items; an explanation instead when the tray is empty. It never touches the disk: every action goes
// to the tray or to the model's tray operations. The selection is the screen's own and does not
// outlive it; the model's tray selection mirrors it while the screen shows.
class ReviewTrayView : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    explicit ReviewTrayView(AppModel& model, const PlatformWording& wording = PlatformWording::linux(),
                            QWidget* parent = nullptr);
    ~ReviewTrayView() override;

    static QString title();
    static QString help(const PlatformWording& wording = PlatformWording::linux());
    QString screenTitle() const override { return title(); }
    std::optional<ScreenHeader> screenHeader() const override;

    const std::set<std::string>& selection() const { return selection_; }
    // None while the tray is empty.
    TrayTableView* table() const { return table_; }
    // Runs the pending refresh at once rather than on the next event-loop turn.
    void refreshNow();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Content;

    void refresh();
    void showEmpty();
    void makeContent();
    void showItems();
    void showCheck();
    void showWarnings();
    void updateButtons();
    void fitSummary();
    void setSelection(std::set<std::string> next);
    void tableSelectionChanged();

    void removeSelected();
    void removeAll();
    void checkCleanup();
    void moveToBin();
    void showAll();

    QPointer<AppModel> model_;
    PlatformWording wording_;
    ObservedRefresh* refresher_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* empty_ = nullptr;
    std::unique_ptr<Content> content_;
    TrayTableView* table_ = nullptr;
    std::set<std::string> selection_;
    std::vector<std::string> shownIds_;
    std::optional<std::optional<CleanupResult>> shownResult_;
    std::optional<std::vector<TrayWarning>> shownWarnings_;
    bool shownBinary_ = false;
};

} // namespace Sondrel
