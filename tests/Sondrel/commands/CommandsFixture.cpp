/*
 * Builds the tree and the model that the command tests run against. The tree is a small finished
 * scan written by hand; the constructor wires fake coordinators into an AppModel, show() makes a
 * scan the active one, and runAll() carries out queued work. node() needs a shown scan, since it
 * looks the path up in the active one.
 */
#include "Sondrel/commands/CommandsFixture.h"

#include "common/StoredTree.h"
#include "Tarnwick/search/NameIndex.h"

namespace Sondrel::Testing {

Tarnwick::ScanResult CommandsTree::result(const std::string& root) {
    using Tarnwick::NodeFlags;
    using Tarnwick::testing::StoredNode;
    const auto node = [](int32_t parent, std::string name, NodeFlags flags, uint64_t size,
                         std::vector<int32_t> children) {
        StoredNode made;
        made.parent = parent;
        made.name = std::move(name);
        made.flags = flags;
        made.logical = size;
        made.allocated = size;
        made.children = std::move(children);
        return made;
    };
    // Parents and children are positions in this list and must agree: notes.txt is entry 4 with
    // parent 2, and docs, entry 2, lists 4 as its child.
    const std::vector<StoredNode> nodes{
        node(-1, "", NodeFlags::directory, 4096, {1, 2, 3, 5}),
        node(0, "a.mov", {}, 1024, {}),
        node(0, "docs", NodeFlags::directory, 512, {4}),
        node(0, "Tool.app", {NodeFlags::directory, NodeFlags::package}, 2048, {}),
        node(2, "notes.txt", {}, 512, {}),
        node(0, "movies", NodeFlags::directory, 0, {}),
    };
    auto tree = Tarnwick::testing::storedTree(root, nodes, Tarnwick::DeviceTable(std::vector<int32_t>{7}));
    Tarnwick::ScanResult result;
    result.root = Tarnwick::ScanRoot::folder(root);
    result.tree = std::make_shared<const Tarnwick::ScanTree>(std::move(*tree));
    result.completed = true;
    return result;
}

CommandsFixture::CommandsFixture() {
    model = std::make_unique<AppModel>(defaults, AppModel::Executors{&gui, &userInitiated, &utility}, tray);
    model->diagnostics = &log;
    model->pasteboard = std::make_shared<MemoryPasteboard>();
    scanner = std::make_shared<FakeScanCoordinator>(*model, nullptr, calls);
    insights = std::make_shared<FakeInsightsCoordinator>(model.get(), calls);
    model->setScanner(scanner);
    model->setInsights(insights);
}

// Destroys the model while the fakes, the log and the executors still exist.
CommandsFixture::~CommandsFixture() { model.reset(); }

void CommandsFixture::show(const Tarnwick::ScanResult& result, bool indexed) {
    model->setScans({{result.root, result}});
    model->setActiveRoot(result.root);
    if (indexed) {
        auto index = Tarnwick::NameIndex::make(result.tree);
        model->setNameIndex(std::make_shared<const Tarnwick::NameIndex>(std::move(*index)));
    } else {
        model->setNameIndex(nullptr);
    }
}

// Gives -1 for a path that the tree does not hold.
int32_t CommandsFixture::node(const std::string& relative) const {
    const auto scan = model->activeScan();
    const std::string& root = scan->tree->rootPath();
    const std::string path = relative.empty() ? root : root + "/" + relative;
    return scan->tree->nodeAtPath(path).value_or(-1);
}

void CommandsFixture::runAll() {
    // Work on one executor may queue more on another, so the rounds go on until one of them runs
    // nothing.
    while (userInitiated.runAll() + utility.runAll() + gui.runAll() > 0) {}
}

} // namespace Sondrel::Testing
