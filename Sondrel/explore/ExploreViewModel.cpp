#include "Sondrel/explore/ExploreViewModel.h"

#include "Sondrel/model/DefaultsStore.h"

namespace Sondrel {

namespace {

const QString layoutKey = QStringLiteral("explore.layout");

std::optional<ExploreLayout> layoutFromText(const QString& text) {
    if (text == u"map") return ExploreLayout::map;
    if (text == u"split") return ExploreLayout::split;
    if (text == u"list") return ExploreLayout::list;
    return std::nullopt;
}

QString layoutText(ExploreLayout layout) {
    switch (layout) {
    case ExploreLayout::map: return QStringLiteral("map");
    case ExploreLayout::split: return QStringLiteral("split");
    case ExploreLayout::list: return QStringLiteral("list");
    }
    return {};
}

} // namespace

ExploreViewModel::ExploreViewModel(std::shared_ptr<const Tarnwick::ScanTree> tree, DefaultsStore* store, Pasteboard*,
                                   QObject* parent)
    : QObject(parent), tree_(std::move(tree)), store_(store) {
    if (store_) {
        const QVariant stored = store_->value(layoutKey);
        if (stored.typeId() == QMetaType::QString)
            if (const auto layout = layoutFromText(stored.toString())) layout_ = *layout;
    }
}

ExploreViewModel::~ExploreViewModel() = default;

const std::shared_ptr<const Tarnwick::ScanTree>& ExploreViewModel::tree() const {
    observation.access(Property::tree);
    return tree_;
}

const std::unordered_set<int32_t>& ExploreViewModel::duplicates() const {
    observation.access(Property::duplicates);
    return duplicates_;
}

ExploreLayout ExploreViewModel::layout() const {
    observation.access(Property::layout);
    return layout_;
}

const std::optional<std::string>& ExploreViewModel::selectionPath() const {
    observation.access(Property::selectionPath);
    return selectionPath_;
}

void ExploreViewModel::replaceTree(std::shared_ptr<const Tarnwick::ScanTree> tree) {
    observation.storeEveryStore(tree_, std::move(tree), Property::tree);
}

void ExploreViewModel::setDuplicates(std::unordered_set<int32_t> nodes) {
    observation.storeOnChange(duplicates_, std::move(nodes), Property::duplicates);
}

std::optional<int32_t> ExploreViewModel::resolve(const std::string& path) const {
    if (!tree_) return std::nullopt;
    return tree_->nodeAtPath(path);
}

std::vector<int32_t> ExploreViewModel::selectedNodes() const {
    std::vector<int32_t> nodes;
    if (selectionPath_)
        if (const auto node = resolve(*selectionPath_)) nodes.push_back(*node);
    return nodes;
}

void ExploreViewModel::storeLayout(ExploreLayout layout) {
    observation.storeOnChange(layout_, layout, Property::layout);
    if (store_) store_->setValue(layoutKey, layoutText(layout));
}

void ExploreViewModel::setSelectionPath(std::optional<std::string> path) {
    observation.storeOnChange(selectionPath_, std::move(path), Property::selectionPath);
}

} // namespace Sondrel
