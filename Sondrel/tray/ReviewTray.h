#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QObject>

#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Sondrel/model/base/Observation.h"
#include "Sondrel/shell/system/WorkspaceOpening.h"
#include "Sondrel/tray/ActionOutcome.h"
#include "Sondrel/tray/BinPlan.h"
#include "Sondrel/tray/BinMoving.h"
#include "Sondrel/tray/TrayDiskServices.h"
#include "Sondrel/tray/TrayItem.h"
#include "Sondrel/tray/TrayWarning.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

class Executor;

// The one Review Tray of the program: the items the user gathered from any screen, what removing them
// all would free with each byte counted once, the warnings about them, and their state against every
// newer scan. It never deletes anything. GUI thread only; never saved.
class ReviewTray : public QObject {
    Q_OBJECT

public:
    enum class Property : int { items, estimate, warnings, duplicateGroups };
    using TreePointer = std::shared_ptr<const Tarnwick::ScanTree>;

    // What a move did.
    struct MoveResult {
        std::vector<BinMoved> moved;
        int alsoRemoved = 0; // tray items taken out because they lay inside a moved folder
        std::vector<BinSkip> skipped;
        uint64_t freed = 0; // what left: the scan's figures, or a folder's bytes as they were right before it moved
        bool operator==(const MoveResult&) const = default;
    };

    // The free space of a scan root's drive, recorded when the first item is added.
    struct Baseline {
        std::string root;
        uint64_t bytes = 0;
        bool operator==(const Baseline&) const = default;
    };

    // The live disk services and the desktop's Trash.
    explicit ReviewTray(QObject* parent = nullptr);
    // The same, the folder walks before a move running on `walkPool` while the window keeps painting.
    explicit ReviewTray(Executor& walkPool, QObject* parent = nullptr);
    ReviewTray(TrayDiskServices services, std::shared_ptr<BinMoving> bin, QObject* parent = nullptr);
    ReviewTray(TrayDiskServices services, std::shared_ptr<BinMoving> bin, std::shared_ptr<WorkspaceOpening> workspace,
               QObject* parent = nullptr);
    ~ReviewTray() override;

    const std::vector<TrayItem>& items() const;
    virtual void setItems(std::vector<TrayItem> items);
    uint64_t estimate() const;
    const std::vector<TrayWarning>& warnings() const;
    const std::vector<DuplicateGroupRow>& duplicateGroups() const;
    // The same list as shared storage, never null.
    const SharedGroups& sharedDuplicateGroups() const;
    // Through storeDuplicateGroups; observers hear of a list that differs.
    void setDuplicateGroups(std::vector<DuplicateGroupRow> groups);
    // Stores without telling observers; recomputes when the list differs.
    void storeDuplicateGroups(std::vector<DuplicateGroupRow> groups);
    // The same for a shared list, which differs when its storage does, unless both lists are empty.
    virtual void setSharedDuplicateGroups(SharedGroups groups);
    virtual void storeSharedDuplicateGroups(SharedGroups groups);

    bool contains(std::string_view id) const;
    // Takes out every item with that path, then recomputes (also when there was none).
    virtual void remove(std::string_view id);
    // The same for several ids at once: one change of the items and one recompute.
    void remove(const std::set<std::string>& ids);
    // Empties the tray: no items, no baseline, no tree (its link cache goes with it), then recomputes.
    void removeAll();
    virtual void adoptTree(TreePointer tree);
    virtual void forgetTree();
    // Compares the items with a newly adopted tree.
    virtual void reread(TreePointer tree);
    virtual void setStatus(TrayItem::Status status, std::string_view path);
    virtual void recompute();
    // Answers from `tree` instead of the disk, with a Bin that moves nothing.
    virtual void useSampleServices(TreePointer tree);

    // The items an action works on: the selection's (all with an empty one), missing ones left out,
    // shortest path first (in bytes; equal lengths keep tray order), so a folder comes before its contents.
    std::vector<TrayItem> targets(const std::vector<std::string>& selection) const;
    // Whether targets(selection) would hold anything, without making the list.
    bool hasTargets(const std::set<std::string>& selection) const;
    // What moving the targets would do, from the scan alone. Changes nothing.
    BinPlan plan(const std::vector<std::string>& selection, std::optional<std::string> root, const std::string& home);
    // Moves the confirmed plan's accepted items one at a time, each checked on disk right before it
    // moves and moved as exactly that object; anything else is left where it is with its reason.
    MoveResult moveToBin(const BinPlan& confirmed, const std::vector<std::string>& selection,
                         std::optional<std::string> root, const std::string& home);
    // Selects every item still where the scan found it in the file manager, asking first when that
    // would open windows for many folders. When the outcome is done, `shown` later learns whether the
    // file manager showed them.
    ActionOutcome showAllInFinder(WorkspaceOpening::Shown shown);
    // Selects the moved items in the Bin; `shown` learns whether the file manager showed them (not
    // when none has a place in the Bin).
    void revealInBin(const std::vector<BinMoved>& moved, WorkspaceOpening::Shown shown);
    // A new, empty tray sharing this one's services, Bin, workspace and duplicate groups.
    std::unique_ptr<ReviewTray> scratchCopy() const;
    // Takes out every item at or inside the moved paths, then recomputes; nothing for an empty list.
    void removeMoved(const std::vector<BinMoved>& moved);

    // The bytes freed on this computer by removing exactly these items, each byte once.
    uint64_t bytesFreed(const std::vector<TrayItem>& items);
    uint64_t bytesFreed(const std::vector<const TrayItem*>& items);
    // Members of `wanted` whose counted path lies inside a folder item of `items`.
    std::unordered_set<Tarnwick::FileIdentity> linkedIdentitiesInside(const std::vector<TrayItem>& items,
                                                                      const std::unordered_set<Tarnwick::FileIdentity>& wanted);
    std::unordered_set<Tarnwick::FileIdentity> linkedIdentitiesInside(const std::vector<const TrayItem*>& items,
                                                                      const std::unordered_set<Tarnwick::FileIdentity>& wanted);
    // Every multiply-linked file whose counted path lies inside the folder, walked once per tree.
    const std::unordered_set<Tarnwick::FileIdentity>& linkedIdentitiesInFolder(const std::string& path);

    // Asked before the file manager opens windows for many folders; answers no until replaced.
    std::function<bool(int folders)> confirmManyFolders = [](int) { return false; };
    std::optional<Baseline> baseline;

    const TreePointer& tree() const { return tree_; }
    int folderWalks() const { return folderWalks_; }
    bool usesSampleServices() const { return sample_; }
    const TrayDiskServices& diskServices() const { return services_; }
    BinMoving& bin() const { return *bin_; }

    ObservationRegistrar observation{this};

private:
    void setEstimate(uint64_t estimate);
    void setWarnings(std::vector<TrayWarning> warnings);
    bool isGoneFromScan(const std::string& path, const Tarnwick::ScanTree& tree) const;
    // What the disk says of the folders a plan or a move may take along, read once for all its targets.
    struct OnDisk {
        ProtectedPlaces places;
        std::function<bool(const std::string& path)> drivesInside;
    };
    OnDisk onDiskNow(const std::string& home) const;
    std::optional<BinSkip> reasonFromScan(const TrayItem& item, const std::optional<std::string>& root,
                                          const std::string& home, const OnDisk& disk) const;
    std::optional<BinSkip::Reason> reasonOnDisk(const TrayItem& item);
    TrayItemOnDisk onDisk(const TrayItem& item) const;

    std::vector<TrayItem> items_;
    uint64_t estimate_ = 0;
    std::vector<TrayWarning> warnings_;
    SharedGroups duplicateGroups_ = std::make_shared<const std::vector<DuplicateGroupRow>>();
    TreePointer tree_;
    TrayDiskServices services_;
    std::shared_ptr<BinMoving> bin_;
    std::shared_ptr<WorkspaceOpening> workspace_;
    std::unordered_map<std::string, std::unordered_set<Tarnwick::FileIdentity>> linkedInFolder_;
    int folderWalks_ = 0;
    bool sample_ = false;
};

} // namespace Sondrel
