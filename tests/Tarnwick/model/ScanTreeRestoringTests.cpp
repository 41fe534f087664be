/*
 * Checks that ScanTree::fromStorage turns stored columns back into an equal tree and refuses
 * columns whose parts contradict each other. The tests take the storage of a good tree, change a
 * copy, and pass it in with the root path, which is a separate argument; the result holds either a
 * tree or a StorageError. Named cases cover single invariants, a long chain covers large trees,
 * and random changes check that whatever is accepted can be read through the whole interface.
 */
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"
#include "TreeFixtures.h"

using namespace Tarnwick;
using namespace TreeFixtures;

namespace {

using StorageError = ScanTree::StorageError;

// /r: d/ (f, a cloud-only file) g (a clone); d2/ never listed.
ScanTree sampleTree() {
    // The nodes become /r 0, d 1, g 2, d2 3, f 4 and c 5; the cases below change columns by these
    // numbers. The first child column is 1, 4, 6, 6, 6, 6.
    ScanTreeBuilder builder = builderAt("/r");
    appendWithCategory(builder, 0, {folder("d"), cloned(file("g", 7, 4096, 5), 99), folder("d2")},
                       ItemCategory::documents);
    appendWithCategory(builder, 1, {file("f", 10, 4096, 6), inCloud(file("c", 300, 0, 7))}, ItemCategory::system);
    return ScanTree(builder);
}

} // namespace

TEST(ScanTreeRestoring, StoredColumnsMakeAnEqualTreeWithANewGeneration) {
    const ScanTree original = sampleTree();
    const auto restored = ScanTree::fromStorage(original.rootPath(), original.storage());
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->storage(), original.storage());
    EXPECT_EQ(restored->categoryTotals(), original.categoryTotals());
    ASSERT_TRUE(restored->hasCloudSplit());
    EXPECT_EQ(restored->cloudSplit(), original.cloudSplit());
    // The generation is not restored from the columns: a restored tree counts as a new one.
    EXPECT_GT(restored->generation(), original.generation());
    EXPECT_EQ(restored->rootPath(), "/r");
    EXPECT_EQ(restored->fullPath(4), original.fullPath(4));
    EXPECT_EQ(restored->children(1).size(), 2u);
    EXPECT_EQ(restored->footprintBytes(), original.footprintBytes());
}

// Each case damages a fresh copy and names the error expected for it. The limits are tried from
// just outside: category 8 is the first one refused, and 254 is refused as an own category because
// 255 alone stands for none there, while 255 is no valid category.
TEST(ScanTreeRestoring, RefusesColumnsThatBreakAnInvariant) {
    struct Case {
        const char* what;
        std::function<void(ScanTree::Storage&)> damage;
        StorageError expected;
    };
    const Case cases[] = {
        {"no nodes", [](auto& s) { s = ScanTree::Storage{}; }, StorageError::noNodes},
        {"short logical column", [](auto& s) { s.logical.pop_back(); }, StorageError::columnLength},
        {"long flags column", [](auto& s) { s.storedFlags.push_back({}); }, StorageError::columnLength},
        {"short device index column", [](auto& s) { s.deviceIndex.pop_back(); }, StorageError::columnLength},
        {"short own category column", [](auto& s) { s.ownCategory.pop_back(); }, StorageError::columnLength},
        {"short child count column", [](auto& s) { s.childCount.pop_back(); }, StorageError::columnLength},
        {"name offsets one short", [](auto& s) { s.names.offsets.pop_back(); }, StorageError::columnLength},
        {"first name offset not 0", [](auto& s) { s.names.offsets[0] = 1; }, StorageError::nameOffsets},
        {"name offsets decreasing", [](auto& s) { std::swap(s.names.offsets[1], s.names.offsets[2]); },
         StorageError::nameOffsets},
        {"last name offset past the bytes", [](auto& s) { s.names.bytes.pop_back(); }, StorageError::nameOffsets},
        {"root with a parent", [](auto& s) { s.parents[0] = 0; }, StorageError::rootParent},
        {"65,536 devices",
         [](auto& s) {
             // One more than the 65,535 accepted further down. The stored indexes still fit the
             // table, so it is the count that has to be refused.
             s.devices.devices.resize(65'536);
         },
         StorageError::tooManyDevices},
        {"first child out of order", [](auto& s) { s.firstChild[1] += 1; }, StorageError::childLinks},
        {"a child pointing at another parent", [](auto& s) { s.parents[4] = 2; }, StorageError::childLinks},
        {"a node that is its own child",
         [](auto& s) {
             ScanTreeBuilder builder = builderAt("/r");
             builder.appendEntries(0, {{file("a", 1, 1)}});
             s = ScanTree(builder).storage();
             // These columns agree with each other: the child counts add up to 1, the child ranges
             // run on from node 1, and node 1 names itself as parent. What is wrong is that a
             // child has to come after its parent; a walk up from node 1 would never reach the
             // root.
             s.parents = {-1, 1};
             s.firstChild = {1, 1};
             s.childCount = {0, 1};
         },
         StorageError::childLinks},
        {"children past the last node", [](auto& s) { s.childCount.back() = 1; }, StorageError::childLinks},
        {"nodes that are nobody's child", [](auto& s) { s.childCount[1] = 1; }, StorageError::childLinks},
        {"negative first child", [](auto& s) { s.firstChild[0] = -1; }, StorageError::childLinks},
        {"huge child count", [](auto& s) { s.childCount[0] = 0xFFFFFFFF; }, StorageError::childLinks},
        {"category 8", [](auto& s) { s.categories[2] = 8; }, StorageError::category},
        {"own category 8", [](auto& s) { s.ownCategory[2] = 8; }, StorageError::ownCategory},
        {"category 255", [](auto& s) { s.categories[5] = 255; }, StorageError::category},
        {"own category 254", [](auto& s) { s.ownCategory[5] = 254; }, StorageError::ownCategory},
        {"name offsets decreasing at the end",
         [](auto& s) { s.names.offsets[s.names.offsets.size() - 2] = s.names.offsets.back() + 1; },
         StorageError::nameOffsets},
        {"device index past the table", [](auto& s) { s.deviceIndex[3] = 1; }, StorageError::deviceIndex},
        {"device index past a table made from repeated devices",
         [](auto& s) {
             // Repeated devices do not add entries: index 2 would fit a list of three, but not the
             // table made from it.
             const std::vector<int32_t> list{1, 1, 1};
             s.devices = DeviceTable(list);
             s.deviceIndex[3] = 2;
         },
         StorageError::deviceIndex},
        {"clone id of a node past the end", [](auto& s) { s.fullCloneIDs[6] = 1; }, StorageError::cloneNode},
        {"clone id of a negative node", [](auto& s) { s.fullCloneIDs[-1] = 1; }, StorageError::cloneNode},
    };
    const ScanTree original = sampleTree();
    // The cases rely on these counts: clone node 6 is the first past the end, and device index 1
    // the first past the table.
    ASSERT_EQ(original.nodeCount(), 6);
    ASSERT_EQ(original.devices().count(), 1u);
    for (const Case& c : cases) {
        ScanTree::Storage storage = original.storage();
        c.damage(storage);
        const auto restored = ScanTree::fromStorage("/r", std::move(storage));
        ASSERT_FALSE(restored.has_value()) << c.what;
        EXPECT_EQ(restored.error(), c.expected) << c.what;
    }
}

// Large trees have their child links checked in ranges of nodes side by side: a break anywhere,
// at the edges of such ranges too, is found as in one pass. In this tree, a chain of folders, every
// node but the last holds one child, so wherever a range ends its last node has a child.
TEST(ScanTreeRestoring, LargeTreesAreCheckedWhole) {
    constexpr int32_t nodes = 200'000;
    std::vector<uint32_t> counts(size_t(nodes), 1);
    counts.back() = 0;
    const ScanTree::Storage whole = storageOfChildCounts(counts);
    // The undamaged chain has to pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(ScanTree::fromStorage("/r", whole).has_value());
    struct Case {
        std::string what;
        std::function<void(ScanTree::Storage&)> damage;
    };
    std::vector<Case> cases;
    // These are the borders when the nodes are split into two, three or four equal ranges. at - 1
    // and at are the nodes on either side, for example 49,999 and 50,000.
    for (const int32_t at : {nodes / 4, nodes / 3, nodes / 2, 2 * nodes / 3, 3 * nodes / 4}) {
        for (const int32_t node : {at - 1, at}) {
            // Captured by value, because the damage runs after these loops have ended.
            const auto k = size_t(node);
            const std::string where = " at node " + std::to_string(node);
            // Its child then belongs to nobody.
            cases.push_back({"child dropped" + where, [k](auto& s) { s.childCount[k] = 0; }});
            // Counts and ranges still fit together here, so the parent column has to give it away.
            // With k = 49,999, node 50,000 gets the children 50,000 and 50,001, but the parent of
            // 50,000 is still 49,999.
            cases.push_back({"child given to the next node" + where, [k](auto& s) {
                                 s.childCount[k] = 0;
                                 s.childCount[k + 1] = 2;
                                 s.firstChild[k + 1] -= 1;
                             }});
            cases.push_back({"one child more" + where, [k](auto& s) { s.childCount[k] += 1; }});
            cases.push_back({"first child moved" + where, [k](auto& s) { s.firstChild[k] -= 1; }});
            cases.push_back({"negative first child" + where, [k](auto& s) { s.firstChild[k] = -5; }});
            cases.push_back({"wrong parent" + where, [k](auto& s) { s.parents[k] = 0; }});
        }
    }
    for (const Case& c : cases) {
        ScanTree::Storage storage = whole;
        c.damage(storage);
        const auto restored = ScanTree::fromStorage("/r", std::move(storage));
        ASSERT_FALSE(restored.has_value()) << c.what;
        EXPECT_EQ(restored.error(), StorageError::childLinks) << c.what;
    }
}

TEST(ScanTreeRestoring, AcceptsWhatTheInvariantsAllow) {
    struct Case {
        const char* what;
        std::function<void(ScanTree::Storage&)> change;
    };
    const Case cases[] = {
        {"own category none", [](auto& s) { s.ownCategory[3] = 255; }},
        {"65,535 devices",
         [](auto& s) {
             std::vector<int32_t> list(65'535);
             // The devices are all different, as repeats would make the table shorter and put
             // index 65,534, its last, out of range.
             for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int32_t>(i + 1);
             s.devices = DeviceTable(list);
             s.deviceIndex[3] = 65'534;
         }},
        {"internal flag bits and odd item counts", [](auto& s) {
             // Flags and item counts are taken as stored: they are neither checked against the
             // tree nor worked out again.
             s.storedFlags[2] = NodeFlags(uint16_t(0xFFFF));
             s.itemCounts[2] = 12345;
         }},
    };
    for (const Case& c : cases) {
        ScanTree::Storage storage = sampleTree().storage();
        c.change(storage);
        // Copied before the storage is moved away, to show that restoring changes nothing in it.
        const ScanTree::Storage expected = storage;
        const auto restored = ScanTree::fromStorage("/r", std::move(storage));
        ASSERT_TRUE(restored.has_value()) << c.what;
        EXPECT_EQ(restored->storage(), expected) << c.what;
    }
}

// The smallest tree: the first child of the root is 1, past the last node, and a child count of 0
// makes the range empty.
TEST(ScanTreeRestoring, ARootAloneIsATree) {
    const ScanTree single(builderAt("/r"));
    const auto restored = ScanTree::fromStorage("/r", single.storage());
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->nodeCount(), 1);
    EXPECT_TRUE(restored->children(0).empty());
}

namespace {

// Reads every node the way screens and passes do; under the sanitizers a bad index shows here.
void readEverything(const ScanTree& tree) {
    // Damaged names and sizes may read as odd values, so results are dropped. The link from child
    // to parent is compared, because accepted columns have to agree on it.
    for (int32_t node = 0; node < tree.nodeCount(); ++node) {
        (void)tree.name(node);
        (void)tree.identity(node);
        (void)tree.ancestors(node);
        (void)tree.category(node);
        for (SizeMode mode : {SizeMode::logical, SizeMode::allocated, SizeMode::cloud})
            (void)tree.sizeInMode(node, mode), (void)tree.itemCountInMode(node, mode);
        for (int32_t child : tree.children(node)) EXPECT_EQ(tree.parent(child), node);
        (void)tree.nodeAtPath(tree.fullPath(node));
    }
    (void)tree.preview(2);
}

} // namespace

TEST(ScanTreeRestoring, DamagedColumnsAreRefusedOrReadSafely) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("d"), file("a", 1, 1), folder("e", 0, 2)}});
    builder.appendEntries(1, {{file("b", 2, 2), inCloud(file("c", 3, 0)), folder("f")}});
    builder.appendEntries(3, {{cloned(file("g", 4, 4, 7), 1)}});
    const ScanTree::Storage original = ScanTree(builder).storage();
    std::mt19937 random(7);
    // The fixed seed and the plain remainder repeat the same changes in each run, while the
    // standard distributions may differ between libraries. n must not be 0, hence the check for an
    // empty column below.
    const auto any = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const auto nudge = [&]<typename T>(ColumnVector<T>& column) {
        if (column.empty()) return;
        const int64_t values[] = {-2, -1, 0, 1, 2, 3, 7, 8, 255, 65'535, 0x7FFFFFFF};
        // The cast wraps values to the type of the column: in the unsigned 32-bit child counts, -1
        // becomes 0xFFFFFFFF.
        column[any(column.size())] = static_cast<T>(values[any(std::size(values))]);
    };
    for (int round = 0; round < 3000; ++round) {
        ScanTree::Storage storage = original;
        // One to three changes in turn, so that damage in one column can also meet damage in
        // another.
        for (int change = 0; change <= round % 3; ++change) {
            switch (any(9)) {
            case 0: nudge(storage.parents); break;
            case 1: nudge(storage.firstChild); break;
            case 2: nudge(storage.childCount); break;
            case 3: nudge(storage.names.offsets); break;
            case 4: nudge(storage.deviceIndex); break;
            case 5: nudge(storage.categories); break;
            case 6: nudge(storage.ownCategory); break;
            // Nodes from -2 to 9, of which 0 to 7 exist.
            case 7: storage.fullCloneIDs[static_cast<int32_t>(any(12)) - 2] = 5; break;
            default: storage.names.bytes.resize(any(storage.names.bytes.size() + 2), 0); break;
            }
        }
        const auto restored = ScanTree::fromStorage("/r", std::move(storage));
        // Either outcome is right, since a change may write the value that was already there. What
        // counts is that an accepted tree can be read in full.
        if (restored) readEverything(*restored);
    }
}
