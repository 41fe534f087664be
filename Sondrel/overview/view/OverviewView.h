#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QScrollArea>

#include "Sondrel/model/base/Destination.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/overview/SavedScanChoice.h"
#include "Sondrel/shell/kit/ScreenChrome.h"

class QGridLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class QTimer;

namespace Sondrel {

// The screen after a scan: the drive and its size line, notes about an offline drive, an incomplete
// scan and unreadable items, the storage bar, what could be freed, the insight cards and the cloud
// strip. It draws one OverviewViewModel and keeps its "scanned … ago" current while shown; every
// action goes back to the window through the closures it is given.
class OverviewView : public QScrollArea, public ScreenChrome {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Actions {
        std::function<void(const Destination&)> open;
        Clock clock;
        std::function<void()> onSearch;
        std::function<void()> onRescan;
        std::optional<QString> offlineNote;
        std::vector<SavedScanChoice> picker;
        std::function<void(const Tarnwick::ScanRoot&)> onPick;
        std::function<void()> onScanFolder;
        std::function<void()> onDrawn;
        std::function<void()> onFixUnreadable;
        std::function<void()> onCheckDuplicates;
    };

    static constexpr int refreshSeconds = 30;
    static constexpr int cardMinimumWidth = 210;
    static constexpr int cardSpacing = 12;

    OverviewView(OverviewViewModel* model, Actions actions, PlatformWording wording = PlatformWording::linux(),
                 QWidget* parent = nullptr);
    ~OverviewView() override;

    // Takes the window's current actions; a part of the screen is drawn again only when what it shows
    // changes (the offline note, the picker's entries, or whether an action exists).
    void setActions(Actions actions);
    // Draws another model, again only the parts that differ; the age refresh starts again with it.
    void setModel(OverviewViewModel* model);
    OverviewViewModel* model() const { return model_; }
    // Sets the model's age text from the clock: the refresh timer's slot.
    void refreshAgo();
    bool isRefreshing() const;
    // Whether `count` cards stand side by side in `width`, each at least 210 wide, 12 apart.
    static bool cardsFitInOneRow(int count, int width);
    bool cardsInOneRow() const { return cardsInOneRow_; }
    QString screenTitle() const override { return tr("Overview"); }
    std::optional<ScreenHeader> screenHeader() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The screen's parts, top to bottom, each with the space above it: a part can be drawn again, or
    // left out, without touching the others.
    enum class Part { notes, header, banner, bar, headline, cards };
    static constexpr size_t partCount = 6;
    struct Inputs;

    // The space above a part while it is shown.
    static int spaceAbove(Part part);
    void followAge();
    void showSizeLine();
    void refresh();
    void build();
    void redraw(Part part);
    QWidget* makePart(Part part, QWidget* parent);
    QWidget* makeNotes(QWidget* parent);
    QWidget* makeBar(QWidget* parent);
    QWidget* makeHeaderRow(QWidget* parent);
    QWidget* makeHeadline(QWidget* parent);
    QWidget* makeCards(QWidget* parent);
    void arrangeCards();
    QString format(uint64_t bytes) const;

    QPointer<OverviewViewModel> model_;
    Actions actions_;
    PlatformWording wording_;
    QTimer* timer_ = nullptr;
    std::unique_ptr<Inputs> drawnFrom_;
    QVBoxLayout* column_ = nullptr;
    std::array<QWidget*, partCount> parts_{};
    std::array<QSpacerItem*, partCount> spaces_{};
    QLabel* sizeLine_ = nullptr;
    QWidget* headerRow_ = nullptr;
    QGridLayout* cardGrid_ = nullptr;
    std::vector<QWidget*> cards_;
    bool cardsInOneRow_ = true;
    bool drawn_ = false;
};

} // namespace Sondrel
