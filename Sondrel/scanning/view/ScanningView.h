#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Sondrel/scanning/view/LivePreviewMap.h"
#include "Sondrel/scanning/ScanningViewModel.h"
#include "Sondrel/shell/kit/ScreenChrome.h"

class QLabel;
class QToolButton;
class QHBoxLayout;

namespace Sondrel {

class ObservedRefresh;
class ScanProgressBar;
class ScreenTitle;

// The screen shown while a scan runs: the amount found, the drive's used space, the estimate and time
// left, the bar, four counters, the folder being read, the live map, cards for the biggest finds, and
// Pause or Resume and Cancel. Draws its model and nothing else; redrawn once per event-loop turn when
// something it read changed, so a burst of values costs one refresh.
class ScanningView : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    // `onOpen`: what a click on a finished tile does; none leaves the tiles inert.
    ScanningView(ScanningViewModel* model, LivePreviewMap::Open onOpen, QWidget* parent = nullptr);

    ScanningViewModel* model() const { return model_; }
    LivePreviewMap* previewMap() const { return map_; }
    void setReduceMotion(bool reduce);
    // Runs the refresh now, for tests and pictures.
    void refreshNow();

    // In a window the title and Pause, Resume and Cancel move to the window's toolbar.
    QString screenTitle() const override;
    QList<QWidget*> toolbarWidgets() override;

    // "1 file", "2 files": a counter's word for its count.
    static QString counterWord(int64_t count, const char* singular, const char* plural);

private:
    struct Controls {
        QPointer<QToolButton> pause;
        QPointer<QToolButton> resume;
        QPointer<QToolButton> cancel;
    };
    Controls makeControls(QWidget* parent);
    void showControls(const Controls& controls, bool paused) const;
    void refresh();
    void buildCounters(QWidget* parent);
    void refreshFinds(const std::vector<FindCard>& finds);

    QPointer<ScanningViewModel> model_;
    ObservedRefresh* refresher_ = nullptr;
    ScreenTitle* title_ = nullptr;
    QWidget* titleRow_ = nullptr;
    Controls controls_;
    // The copy of the buttons in the window's toolbar, which the window deletes.
    Controls toolbarControls_;
    QLabel* bytes_ = nullptr;
    QLabel* used_ = nullptr;
    QLabel* estimate_ = nullptr;
    ScanProgressBar* bar_ = nullptr;
    QWidget* counters_ = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> counterLabels_;
    QLabel* path_ = nullptr;
    LivePreviewMap* map_ = nullptr;
    QWidget* findsRow_ = nullptr;
    QHBoxLayout* findsLayout_ = nullptr;
    std::vector<FindCard> shownFinds_;
    std::optional<bool> mapUnitsBinary_; // the units the map's format was made for
    bool recordFrames_ = false;
};

} // namespace Sondrel
