#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QUrl>

#include "Sondrel/fakes/FakeDiagnosticsLog.h"
#include "Sondrel/fakes/FakeWorkspace.h"
#include "Sondrel/model/base/AppSettings.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/ModelParts.h"
#include "Sondrel/tray/QuickLookPresenting.h"

namespace Sondrel {
class AppModel;
class AppModelShell;
class ApplicationWindow;
class ExploreViewModel;
} // namespace Sondrel

namespace Sondrel::Testing {

// Records the previews asked for.
class RecordingQuickLook : public QuickLookPresenting {
public:
    void show(const QUrl& url) override { shown.push_back(url); }
    std::vector<QUrl> shown;
};

// The window that `velorin` opens, over the model its composition root makes from the system's
// parts: real scans, real insight passes, real item actions. Only what would leave the test is
// replaced: the settings and the saved scans live in a temporary folder, the file manager and the
// preview record what they are asked, and no volume is mounted unless a test says so.
class LiveWindow {
public:
    using Tweak = std::function<void(ModelParts&)>;

    explicit LiveWindow(const Tweak& tweak = {}, AppSettings settings = onboarded());
    ~LiveWindow();

    static AppSettings onboarded();

    // Makes a file of `bytes` bytes at `relative` under the scanned folder, with its folders.
    void makeFile(const std::string& relative, int bytes);
    std::string folder() const { return folder_.path().toStdString(); }
    // Scans the folder as if given at launch and waits until it is shown; false when it never was.
    bool scanFolder();
    // Shows Explore and waits for its model; null when it never came.
    ExploreViewModel* openExplore();
    // Lets queued work and the window's refreshes run.
    static void settle();

    AppModel& model() { return *model_; }
    AppModelShell& shell() { return *shell_; }
    ApplicationWindow& window() { return *window_; }

    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<RecordingQuickLook> quickLook = std::make_shared<RecordingQuickLook>();
    FakeDiagnosticsLog log;

private:
    QTemporaryDir data_;
    QTemporaryDir folder_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<AppModelShell> shell_;
    std::unique_ptr<ApplicationWindow> window_;
};

} // namespace Sondrel::Testing
