/*
 * Builds a fixed series of scan progress values from the sample tree and feeds them to a
 * ScanningViewModel, so the real scanning view runs on data computed up front. The driver makes
 * its frames once, hooks the model's controls to itself, and changes the model only through show
 * and setPaused. The sample screen creates model, driver and view in that order and hands its
 * title and toolbar requests on to the view.
 */
#include "Sondrel/scanning/view/FakeScanDriver.h"

#include <algorithm>
#include <array>

#include <QCoreApplication>
#include <QVBoxLayout>

#include "Sondrel/scanning/view/ScanningView.h"
#include "Tarnwick/support/samples/SampleTrees.h"

namespace Sondrel {

namespace {

using Tarnwick::ItemCategory;
using Tarnwick::TreePreview;

// A large item that joins the biggest finds once the scan fraction reaches threshold. Sizes are
// decimal gigabytes, so 74.0 becomes 74,000,000,000 bytes.
struct FindRow {
    double threshold;
    const char* name;
    double gigabytes;
    ItemCategory category;
};

constexpr std::array<FindRow, 4> findRows{{
    {0.18, "Developer", 74.0, ItemCategory::developer},
    {0.35, "Photos Library.photoslibrary", 51.0, ItemCategory::photosImages},
    {0.5, "Docker.raw", 14.2, ItemCategory::apps},
    {0.62, "Xcode_16.2.xip", 7.9, ItemCategory::installersArchives},
}};

// Shown in turn as the path being read. The modulus in makeFrames is written as a literal 7, so it
// must change together with the length of this array.
constexpr std::array<const char*, 7> readPaths{
    "Library/Developer/CoreSimulator/Devices",
    "Library/Containers/com.docker.docker/Data/vms/0",
    "Pictures/Photos Library.photoslibrary/resources",
    "Movies/Final Cut Projects/Trip 2025.fcpbundle",
    "Downloads/Installers",
    "Documents/Clients/Acme",
    "Projects/webapp/node_modules",
};

} // namespace

FakeScanDriver::FakeScanDriver(ScanningViewModel* model, bool wholeDrive, QObject* parent)
    : QObject(parent), model_(model), frames_(makeFrames(wholeDrive, frameCount)) {
    // Without a model the driver still has its frames, but show does nothing and setPaused only
    // records the flag.
    if (!model) return;
    // The model keeps these callbacks and may outlive the driver, so they hold a guarded pointer
    // and do nothing once the driver is gone.
    const QPointer<FakeScanDriver> self(this);
    model->setControls({
        .pause = [self] { if (self) self->setPaused(true); },
        .resume = [self] { if (self) self->setPaused(false); },
        .cancel = [self] { if (self) self->isCancelled_ = true; },
    });
}

std::vector<Tarnwick::ScanProgress> FakeScanDriver::makeFrames(bool wholeDrive, int count) {
    std::vector<Tarnwick::ScanProgress> frames;
    if (count <= 0) return frames;
    const Tarnwick::ScanResult sample = Tarnwick::SampleTrees::sampleResult();
    const std::vector<TreePreview::Item> top = sample.tree->preview(8).items;
    const std::string root(Tarnwick::SampleTrees::rootPath());
    const double n = double(top.size());
    for (int k = 0; k < count; ++k) {
        const double f = double(k + 1) / double(count);
        Tarnwick::ScanProgress progress;
        for (std::size_t i = 0; i < top.size(); ++i) {
            // Items start one after another: item i begins at fraction 0.75 * i / n and takes a
            // quarter of the scan to fill. With n = 8 and f = 0.6, item 4 gives (0.6 - 0.375) * 4
            // = 0.9 and shows 90% of its size, while item 7 gives a negative value and is left
            // out. The last item is full at 1 - 0.75 / n, so the final frame holds complete items.
            const double p = (f - 0.75 * double(i) / n) * 4;
            if (p <= 0) continue;
            const double r = std::min(p, 1.0);
            // Scales a copy, because top must keep the full sizes for the later frames.
            TreePreview::Item item = top[i];
            item.children = {};
            item.size.logical = uint64_t(double(item.size.logical) * r);
            item.size.allocated = uint64_t(double(item.size.allocated) * r);
            item.isComplete = p >= 1;
            // The totals are summed from the scaled items, so they agree with the preview in the
            // same frame. The finds below are not added to them.
            progress.bytes.logical += item.size.logical;
            progress.bytes.allocated += item.size.allocated;
            progress.preview.items.push_back(std::move(item));
        }
        for (const FindRow& row : findRows) {
            if (row.threshold > f) continue;
            TreePreview::Item find;
            find.name = row.name;
            find.path = root + "/" + row.name;
            const auto bytes = uint64_t(row.gigabytes * 1'000'000'000);
            find.size = {bytes, bytes};
            find.category = row.category;
            progress.biggestFinds.push_back(std::move(find));
        }
        progress.files = int64_t(f * 1'284'311);
        progress.folders = int64_t(f * 184'220);
        progress.unreadable = k / 6;
        progress.currentPath = root + "/" + readPaths[std::size_t(k % 7)];
        progress.filesPerSecond = 212'000;
        // Only a whole drive gets a fraction and a time estimate. The fraction stops at 0.99, and
        // the estimate starts at frame 5 and never falls below one second; at f = 0.6 it is 0.4 *
        // 40 = 16 seconds.
        if (wholeDrive) {
            progress.approximateFraction = f * 0.99;
            if (k >= 5)
                progress.estimatedRemaining =
                    std::chrono::seconds(std::max<int64_t>(1, int64_t((1 - f) * 40)));
        }
        frames.push_back(std::move(progress));
    }
    return frames;
}

void FakeScanDriver::setPaused(bool paused) {
    isPaused_ = paused;
    if (!model_) return;
    // Edits the value the model holds now and leaves the stored frames alone. Before the first
    // show there may be no value to mark.
    model_->mutateProgress([paused](std::optional<Tarnwick::ScanProgress>& value) {
        if (value) value->isPaused = paused;
    });
}

void FakeScanDriver::show(int index) {
    if (!model_ || index < 0 || index >= int(frames_.size())) return;
    index_ = index;
    model_->setProgress(frames_[std::size_t(index)]);
}

SampleScanningScreen::SampleScanningScreen(bool wholeDrive, QWidget* parent) : QWidget(parent) {
    const QString title = wholeDrive ? QCoreApplication::translate("SampleScanningScreen", "Scanning Macintosh HD")
                                     : QCoreApplication::translate("SampleScanningScreen", "Scanning Documents");
    model_ = new ScanningViewModel(title, wholeDrive ? std::optional<uint64_t>(612'000'000'000) : std::nullopt, {}, this);
    driver_ = new FakeScanDriver(model_, wholeDrive, this);
    // The opening frame is set before the view is built, so the view has progress from the start.
    driver_->show(FakeScanDriver::openingFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new ScanningView(model_, {}, this);
    layout->addWidget(view_);
}

QString SampleScanningScreen::screenTitle() const { return view_->screenTitle(); }

QList<QWidget*> SampleScanningScreen::toolbarWidgets() { return view_->toolbarWidgets(); }

} // namespace Sondrel
