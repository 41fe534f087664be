#pragma once

#include <QPointer>

#include "Sondrel/scanning/ScanCoordinatorModel.h"

namespace Sondrel {

class AppModel;

// The application model as the scan coordinator sees it: every read and change goes to the model,
// held weakly; once the model is gone the coordinator changes nothing.
class AppModelScanLink final : public ScanCoordinatorModel {
public:
    explicit AppModelScanLink(AppModel* model);
    ~AppModelScanLink() override;

    AppModel* model() const;

    bool isAlive() const override { return !model_.isNull(); }
    void setScanStore(std::shared_ptr<const Tarnwick::ScanStore> store) override;
    void advanceOpenRequest() override;
    void setScanProblem(std::optional<EmptyStateKind> problem) override;
    Screen screen() const override;
    void showScanning() override;
    void showOverview() override;
    void showExplore(std::optional<std::string> path) override;
    bool useBinaryUnits() const override;
    std::vector<std::string> exclusions() const override;
    std::vector<Tarnwick::VolumeInfo> volumes() const override;
    std::optional<Tarnwick::ScanResult> activeScan() const override;
    bool isOnNetworkVolume(const std::string& path) const override;
    Tarnwick::ScanRoot resolvedRoot(const Tarnwick::ScanRoot& root) const override;
    QString startupDiskName() const override;
    void adoptScanResult(const Tarnwick::ScanResult& result, bool fresh) override;
    void loadSavedScans() override;
    void requestNameIndex(std::shared_ptr<const Tarnwick::ScanTree> tree) override;
    DiagnosticsLog& diagnostics() override;

private:
    QPointer<AppModel> model_;
};

} // namespace Sondrel
