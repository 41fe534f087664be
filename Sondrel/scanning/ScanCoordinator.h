#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "Sondrel/model/Observation.h"
#include "Sondrel/scanning/ScanEnvironment.h"
#include "Sondrel/scanning/ScanningViewModel.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/store/ScanStore.h"

namespace Sondrel {

class AppModel;

// Runs scans for the model: one full scan or one folder rescan at a time. GUI thread only. It holds
// the model weakly; the model owns it.
class ScanCoordinator : public QObject {
    Q_OBJECT

public:
    enum class Property : int { running, rescanning, scanningDisabled, screen, lastRoot };

    // Nothing running, scanning enabled. Puts `store` into the model's scanStore.
    ScanCoordinator(AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store, ScanEnvironment environment);
    ~ScanCoordinator() override;

    // The application's coordinator over `environment`, or nothing while scans cannot run from the
    // application.
    static std::shared_ptr<ScanCoordinator> makeSystem(AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store,
                                                       ScanEnvironment environment);

    // The root of the full scan under way.
    const std::optional<Tarnwick::ScanRoot>& running() const;
    // The folder being rescanned.
    const std::optional<std::string>& rescanning() const;
    bool scanningDisabled() const;
    ScanningViewModel* screen() const;
    const std::optional<Tarnwick::ScanRoot>& lastRoot() const;
    AppModel* model() const { return model_; }
    const std::shared_ptr<const Tarnwick::ScanStore>& store() const { return store_; }
    const ScanEnvironment& environment() const { return environment_; }

    virtual void requestScan(const Tarnwick::ScanRoot& root);
    virtual void rescanFolder(const std::string& path, bool folderOnly);
    // A full scan runs or a folder rescan is under way.
    virtual bool isScanning() const;
    // For quitting: cancels the scan and a folder rescan, waits until their threads have left, and
    // refuses every later request.
    virtual void shutDown();

    ObservationRegistrar observation{this};

protected:
    void setRunning(std::optional<Tarnwick::ScanRoot> root);
    void setRescanning(std::optional<std::string> path);
    void setScanningDisabled(bool disabled);
    void setScreen(std::shared_ptr<ScanningViewModel> screen);
    void setLastRoot(std::optional<Tarnwick::ScanRoot> root);

private:
    QPointer<AppModel> model_;
    std::shared_ptr<const Tarnwick::ScanStore> store_;
    ScanEnvironment environment_;
    std::optional<Tarnwick::ScanRoot> running_;
    std::optional<std::string> rescanning_;
    bool scanningDisabled_ = false;
    std::shared_ptr<ScanningViewModel> screen_;
    std::optional<Tarnwick::ScanRoot> lastRoot_;
    bool shutDown_ = false;
};

} // namespace Sondrel
