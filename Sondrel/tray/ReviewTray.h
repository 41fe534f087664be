#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>

#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Sondrel/model/Observation.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

// The Review Tray: the items the user set aside to move to the Bin. GUI thread only.
class ReviewTray : public QObject {
    Q_OBJECT

public:
    enum class Property : int { duplicateGroups };

    explicit ReviewTray(QObject* parent = nullptr);
    ~ReviewTray() override;

    const std::vector<DuplicateGroupRow>& duplicateGroups() const;
    // Tells observers and recomputes the estimate.
    virtual void setDuplicateGroups(std::vector<DuplicateGroupRow> groups);
    // Stores a list equal to the tray's without telling observers.
    virtual void storeDuplicateGroups(std::vector<DuplicateGroupRow> groups);
    virtual void forgetTree();
    virtual void reread(std::shared_ptr<const Tarnwick::ScanTree> tree);
    // Answers from `tree` instead of the disk, and a Bin that moves nothing.
    virtual void useSampleServices(std::shared_ptr<const Tarnwick::ScanTree> tree);

    // Asked before opening many file-manager windows; answers no until replaced.
    std::function<bool(int windows)> confirmOpeningWindows = [](int) { return false; };

    const std::shared_ptr<const Tarnwick::ScanTree>& tree() const { return tree_; }
    bool usesSampleServices() const { return sample_; }

    ObservationRegistrar observation{this};

private:
    std::vector<DuplicateGroupRow> duplicateGroups_;
    std::shared_ptr<const Tarnwick::ScanTree> tree_;
    bool sample_ = false;
};

} // namespace Sondrel
