#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <QObject>

#include "Sondrel/explore/ExploreLayout.h"
#include "Sondrel/model/Observation.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

class DefaultsStore;
class Pasteboard;

// The Explore screen's state of one tree. GUI thread only.
class ExploreViewModel : public QObject {
    Q_OBJECT

public:
    enum class Property : int { tree, duplicates, layout, selectionPath };

    // Focus on the root; the stored layout is read from `store` when there is one.
    ExploreViewModel(std::shared_ptr<const Tarnwick::ScanTree> tree, DefaultsStore* store, Pasteboard* pasteboard,
                     QObject* parent = nullptr);
    ~ExploreViewModel() override;

    const std::shared_ptr<const Tarnwick::ScanTree>& tree() const;
    const std::unordered_set<int32_t>& duplicates() const;
    ExploreLayout layout() const;
    const std::optional<std::string>& selectionPath() const;

    // Installs a newer tree of the same root, keeping what still resolves.
    virtual void replaceTree(std::shared_ptr<const Tarnwick::ScanTree> tree);
    // An equal set is stored without telling observers.
    virtual void setDuplicates(std::unordered_set<int32_t> nodes);
    // The node of `path` in the tree, or nothing.
    virtual std::optional<int32_t> resolve(const std::string& path) const;
    // The extra selected paths that resolve, in order, then the primary selection's node.
    virtual std::vector<int32_t> selectedNodes() const;
    // Writes the layout under "explore.layout" when there is a store; tells observers only on a change.
    virtual void storeLayout(ExploreLayout layout);
    virtual void setSelectionPath(std::optional<std::string> path);

    ObservationRegistrar observation{this};

private:
    std::shared_ptr<const Tarnwick::ScanTree> tree_;
    DefaultsStore* store_;
    std::unordered_set<int32_t> duplicates_;
    ExploreLayout layout_ = ExploreLayout::split;
    std::optional<std::string> selectionPath_;
};

} // namespace Sondrel
