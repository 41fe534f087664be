#pragma once

#include <QPointer>
#include <QWidget>

#include "Sondrel/scanning/ScanningViewModel.h"
#include "Sondrel/shell/kit/ScreenChrome.h"

namespace Sondrel {

class ScanningView;

// Fills a scanning screen's model with made-up but consistent progress, derived from the sample scan,
// so that the screen can be shown without a scan. Pause and Resume flip the shown value's paused flag;
// Cancel only marks the driver cancelled. Nothing advances the frames.
class FakeScanDriver : public QObject {
    Q_OBJECT

public:
    static constexpr int frameCount = 20;
    static constexpr int openingFrame = 11;

    // Installs its own controls on the model.
    FakeScanDriver(ScanningViewModel* model, bool wholeDrive, QObject* parent = nullptr);

    // `count` values of a sample scan; the fraction of frame k is (k + 1) / count.
    static std::vector<Tarnwick::ScanProgress> makeFrames(bool wholeDrive, int count);

    void setPaused(bool paused);
    // Shows frame `index` through the model's ordinary setter.
    void show(int index);

    const std::vector<Tarnwick::ScanProgress>& frames() const { return frames_; }
    int index() const { return index_; }
    bool isPaused() const { return isPaused_; }
    bool isCancelled() const { return isCancelled_; }

private:
    QPointer<ScanningViewModel> model_;
    std::vector<Tarnwick::ScanProgress> frames_;
    int index_ = -1;
    bool isPaused_ = false;
    bool isCancelled_ = false;
};

// The scanning screen of the sample-data mode: a whole drive ("Scanning Macintosh HD", 612 GB used) or
// one folder ("Scanning Documents"), opened on frame 11 of the sample scan.
class SampleScanningScreen : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    explicit SampleScanningScreen(bool wholeDrive, QWidget* parent = nullptr);

    ScanningViewModel* model() const { return model_; }
    FakeScanDriver* driver() const { return driver_; }
    ScanningView* view() const { return view_; }

    QString screenTitle() const override;
    QList<QWidget*> toolbarWidgets() override;

private:
    ScanningViewModel* model_ = nullptr;
    FakeScanDriver* driver_ = nullptr;
    ScanningView* view_ = nullptr;
};

} // namespace Sondrel
