#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QUrl>

#include "Ellesmoor/FDAStatus.h"
#include "Ellesmoor/GuardedFolderTable.h"
#include "Sondrel/model/base/Observation.h"

class QTimer;

namespace Sondrel {

class AppRelaunching;
class Executor;

// The state of the access page: the latest answer of the access probe, whether the user asked to check
// again, and whether a relaunch failed. One per process, made at start-up and handed to every first-run
// flow. GUI thread only; the probe runs on the background executor and its answer comes back through
// the GUI executor, stored silently when it repeats the last one.
class AccessStepModel : public QObject {
    Q_OBJECT

public:
    enum class Property : int { status, relaunchFailed, hasChecked };

    using Probe = std::function<Ellesmoor::FDAStatus()>;

    struct Parts {
        // Safe to call from any thread; none means the model never probes.
        Probe probe{};
        // Opens a link; the answer is not awaited.
        std::function<void(const QUrl&)> opener = [](const QUrl&) {};
        // None means relaunching does nothing.
        std::shared_ptr<AppRelaunching> relauncher{};
        // Quits this instance.
        std::function<void()> terminate = [] {};
        // Where probes run and where their answers are stored; needed only with a probe, and must
        // outlive the model.
        Executor* background = nullptr;
        Executor* gui = nullptr;
    };

    explicit AccessStepModel(Parts parts, QObject* parent = nullptr);
    ~AccessStepModel() override;

    // The running application's model: the probe over the home folder with the platform's folder table
    // (none where the platform has no such grant), the desktop's link opener, the system relauncher and
    // a queued quit.
    static std::unique_ptr<AccessStepModel> makeSystem(Executor& background, Executor& gui,
                                                       const Ellesmoor::GuardedFolderTable& folders =
                                                           Ellesmoor::GuardedFolderTable::forLinux());
    // The sample window's: never probes, opens nothing, never relaunches or quits.
    static std::unique_ptr<AccessStepModel> makeInert();

    const std::optional<Ellesmoor::FDAStatus>& status() const;
    bool relaunchFailed() const;
    bool hasChecked() const;

    // One probe, its answer stored when it arrives; nothing without a probe.
    void check();
    // Marks that the user asked, then probes once.
    void checkAgain();
    // Probes at once and then `interval` after each answer, until stopPolling. A probe in flight when
    // polling stops still stores its answer; no probe follows it.
    void startPolling(std::chrono::milliseconds interval);
    void stopPolling();
    bool isPolling() const { return polling_; }
    // Starts a new instance and quits this one; when the start fails, sets relaunchFailed and keeps
    // running. Without a relauncher nothing happens.
    void relaunch();
    void open(const QUrl& url) const;

    bool hasProbe() const { return static_cast<bool>(parts_.probe); }

    ObservationRegistrar observation{this};

private:
    void probeOnce(std::optional<uint64_t> poll);
    void pollAnswered(uint64_t poll);
    void setStatus(Ellesmoor::FDAStatus status);

    Parts parts_;
    std::optional<Ellesmoor::FDAStatus> status_;
    bool relaunchFailed_ = false;
    bool hasChecked_ = false;
    bool polling_ = false;
    uint64_t pollNumber_ = 0;
    QTimer* pollTimer_;
};

} // namespace Sondrel
