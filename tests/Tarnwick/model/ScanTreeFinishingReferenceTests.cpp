// Finishing random builders, checked against a plain reading of the finishing rules: breadth-first
// numbering, link and clone groups by path bytes, and a bottom-up pass that keeps every folder's
// category totals in a map.
#include <algorithm>
#include <deque>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "Tarnwick/model/PathJoin.h"
#include "Tarnwick/model/ScanTree.h"
#include "TreeFixtures.h"

using namespace Tarnwick;
using namespace TreeFixtures;

namespace {

// Fills a builder in a random order: folders listed, left waiting, marked as needing no listing
// or incomplete; files that share identities, clone ids, sizes and names; cloud-only files.
ScanTreeBuilder randomBuilder(uint32_t seed, int32_t maxNodes = 400) {
    // mt19937 output is fixed by the standard, and plain modulo keeps the draws free of the
    // library's distributions, whose results may differ between implementations. A failure can be
    // replayed from the seed it prints.
    std::mt19937 random(seed);
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    // Few names for up to eight entries means siblings often repeat a name, which gives equal
    // paths and exercises the tie rule. "B" and "b" differ only in case, and "x\xFF" is not valid
    // UTF-8, so names must be handled as bytes.
    const char* const names[] = {"a", "B", "b", "ab", "caf\xC3\xA9", "x\xFF", "z"};
    ScanTreeBuilder builder = builderAt(seed % 2 ? "/" : "/r");
    std::vector<int32_t> waiting{0};
    // The limit is checked once per folder, so the last listing can carry the count past maxNodes.
    // Folders still waiting at that point stay unlisted.
    while (!waiting.empty() && builder.nodeCount() < maxNodes) {
        const size_t pick = below(static_cast<uint32_t>(waiting.size()));
        const int32_t folder = waiting[pick];
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(pick));
        // The root takes 99 and so falls to the default: it is listed whatever the seed. Of the
        // other folders, about 1 in 15 is dropped unlisted and 1 in 15 is only marked.
        switch (folder == 0 ? 99 : below(15)) {
        case 0: continue;  // never listed
        case 1: {
            const NodeFlags noListing[] = {NodeFlags::contentsUnknown, NodeFlags::unreadable, NodeFlags::excluded};
            builder.mark(folder, noListing[below(3)]);
            continue;
        }
        default: break;
        }
        std::vector<RawEntry> entries;
        // The root gets eight entries, the first three of them folders, so the tree does not end
        // at once. Other folders average 3.5 entries, two fifths of them folders, and 13 in 15 are
        // listed: about 1.2 new listed folders each, so the tree tends to grow but may still die
        // out below maxNodes.
        const uint32_t count = folder == 0 ? 8 : below(8);
        for (uint32_t i = 0; i < count; ++i) {
            const std::string name = names[below(7)];
            if ((folder == 0 && i < 3) || below(5) < 2) {
                // Qualified because the local id `folder` hides the fixture function.
                entries.push_back(TreeFixtures::folder(name, 0, 1 + below(2)));
                continue;
            }
            // The ranges are narrow on purpose: six values by two in the last two arguments give
            // twelve pairs, so unrelated files often share an identity.
            RawEntry entry = file(name, below(3) * 10, below(3) * 4096, 100 + below(6), 1 + below(2));
            if (below(3) == 0) entry.linkCount = 2;
            if (below(4) == 0) entry.fullCloneID = below(3);
            if (below(6) == 0) entry.residency = below(2) ? Residency::cloudOnly : Residency::unknown;
            entries.push_back(entry);
        }
        const auto ids = builder.appendListing(
            folder, entries, [](const RawEntry&) { return NodeFlags{}; },
            [&](const RawEntry&) -> std::optional<ItemCategory> {
                if (below(3) == 0) return std::nullopt;
                return static_cast<ItemCategory>(below(8));
            });
        // Marked after its listing went in, so a folder can have children and still be incomplete.
        if (below(12) == 0) builder.mark(folder, NodeFlags::incomplete);
        for (int32_t id : ids)
            if (builder.flags()[id].contains(NodeFlags::directory)) waiting.push_back(id);
    }
    return builder;
}

// The expected tree. `order` maps a breadth-first number to a builder id; the other vectors are
// indexed by the breadth-first number, and `parents` holds such numbers too, with -1 for the root.
struct Reference {
    std::vector<int32_t> order, parents;
    std::vector<uint64_t> logical, allocated;
    std::vector<uint16_t> flags;
    std::vector<uint32_t> itemCounts;
    std::vector<uint8_t> categories;
    std::map<ItemCategory, SizePair> totals;
};

// Takes a breadth-first number, not a builder id, and climbs `parents` until node 0, whose part of
// the path comes from rootPath(). `order` and `parents` must be filled first.
std::string pathOf(const ScanTreeBuilder& builder, const Reference& r, int32_t node) {
    std::vector<std::string_view> leafFirst;
    for (; node > 0; node = r.parents[node]) leafFirst.push_back(builder.names().rawName(r.order[node]));
    return joinPathLeafFirst(builder.rootPath(), leafFirst);
}

// Of each group, every member but the smallest path (the lower id on equal paths) gets `mark`.
template <typename Key>
void markGroups(const std::map<Key, std::vector<int32_t>>& groups, uint16_t mark, const ScanTreeBuilder& builder,
                Reference& r) {
    for (const auto& [key, members] : groups) {
        if (members.size() < 2) continue;
        // Members were added in rising number, and the strict comparison below replaces the keeper
        // only for a smaller path, so equal paths leave the lowest number. std::string compares by
        // unsigned byte: "/r/B" comes before "/r/a".
        int32_t keeper = members[0];
        for (int32_t member : members)
            if (pathOf(builder, r, member) < pathOf(builder, r, keeper)) keeper = member;
        for (int32_t member : members)
            if (member != keeper) r.flags[member] |= mark;
    }
}

// Works in passes that depend on each other: numbering, flags and own sizes, link groups, clone
// groups, the bottom-up roll-up, then totals over files. It only reads the builder, so callers run
// it before they move the builder away.
Reference finishPlainly(const ScanTreeBuilder& builder) {
    Reference r;
    r.order = {0};
    r.parents = {-1};
    // `order` serves as the queue and grows while it is read, hence the index and the fresh size()
    // each round. A parent is numbered before its children, which the bottom-up pass relies on.
    for (size_t m = 0; m < r.order.size(); ++m)
        for (int32_t child : builder.children(r.order[m])) {
            r.order.push_back(child);
            r.parents.push_back(static_cast<int32_t>(m));
        }
    const size_t n = r.order.size();
    const auto at = [&](auto column, size_t m) { return column[static_cast<size_t>(r.order[m])]; };
    for (size_t m = 0; m < n; ++m) {
        const uint16_t given = at(builder.flags(), m).rawValue;
        const bool directory = given & 0x1;
        // 0x76FF clears 0x8000, 0x0800 and 0x0100, the bits worked out below, so values given by
        // the builder cannot leak in. A folder with none of the 0x4640 bits gains 0x2000: 0x0001
        // becomes 0x2001, while 0x0041 stays as it is.
        r.flags.push_back(uint16_t(given & 0x76FF) | (directory && !(given & 0x4640) ? 0x2000 : 0));
        // Folders start from zero, whatever the builder holds for them, so their sizes come from
        // their contents alone.
        r.logical.push_back(directory ? 0 : at(builder.logical(), m));
        r.allocated.push_back(directory ? 0 : at(builder.allocated(), m));
    }
    const auto identity = [&](size_t m) {
        return FileIdentity{builder.devices().devices[at(builder.deviceIndex(), m)], at(builder.inode(), m)};
    };
    std::map<FileIdentity, std::vector<int32_t>> links;
    for (size_t m = 0; m < n; ++m)
        if (r.flags[m] & 0x80) links[identity(m)].push_back(static_cast<int32_t>(m));
    // Links go before clones because the clone loop skips nodes marked 0x100. If such an extra
    // link became the keeper of a clone group, the other members would count no allocated bytes
    // and neither would the keeper, so the group's space would vanish from the sums.
    markGroups(links, 0x100, builder, r);
    std::map<CloneKey, std::vector<int32_t>> clones;
    for (size_t m = 0; m < n; ++m) {
        // The clone ids are keyed by builder id, so the breadth-first number is translated first.
        const auto found = builder.fullCloneIDs().find(r.order[m]);
        if (found == builder.fullCloneIDs().end() || (r.flags[m] & 0x101)) continue;
        // The device is part of the key: equal clone ids on two devices form two groups.
        clones[CloneKey{identity(m).device, found->second}].push_back(static_cast<int32_t>(m));
    }
    markGroups(clones, 0x8000, builder, r);

    r.itemCounts.assign(n, 0);
    // A file without a category of its own keeps this 6; a folder's entry is overwritten in the
    // pass below.
    r.categories.assign(n, 6);
    std::map<int32_t, CategoryTotals> collected;
    // Runs from the last number down to 0. Children have higher numbers than their parent, so each
    // folder's sums are complete when its turn comes.
    for (size_t p = n; p-- > 0;) {
        // 0x2000 turns into 0x800 here, and 0x800 climbs to the root through the parents: one
        // unlisted folder marks all its ancestors.
        if (r.flags[p] & 0x2000) r.flags[p] |= 0x800;
        const std::optional<ItemCategory> own = itemCategoryFromRaw(at(builder.ownCategory(), p));
        CategoryTotals totals;
        if (r.flags[p] & 0x1) {
            totals = collected[static_cast<int32_t>(p)];
            // A folder's own category wins, then the dominant one among its collected contents,
            // then `other` when there is none, as in an empty folder.
            r.categories[p] = rawValue(own.value_or(totals.dominantCategory().value_or(ItemCategory::other)));
        } else {
            if (own) r.categories[p] = rawValue(*own);
            // An extra link adds nothing, and an extra clone adds its logical size but no
            // allocated bytes. Two clones of 10 logical and 4096 allocated bytes give their folder
            // 20 and 4096.
            if (!(r.flags[p] & 0x100))
                totals.add(static_cast<ItemCategory>(r.categories[p]), r.logical[p], r.flags[p] & 0x8000 ? 0 : r.allocated[p]);
        }
        // The root's parent is -1, which would turn into a huge index below.
        if (p == 0) break;
        const auto q = static_cast<size_t>(r.parents[p]);
        // Counts cover all descendants: a subfolder with two files has 2 and adds 3 to its parent.
        // This line and the next come before the skip for extra links, which therefore still count
        // as items and still pass on incompleteness.
        r.itemCounts[q] += r.itemCounts[p] + 1;
        if (r.flags[p] & 0x800) r.flags[q] |= 0x800;
        if (r.flags[p] & 0x100) continue;
        r.logical[q] += r.logical[p];
        if (!(r.flags[p] & 0x8000)) r.allocated[q] += r.allocated[p];
        collected[static_cast<int32_t>(q)] += totals;
    }
    // Adds up the files directly instead of reading the root's collected totals. 0x101 leaves out
    // folders, whose sizes repeat their contents, and extra links.
    for (size_t m = 0; m < n; ++m) {
        if (r.flags[m] & 0x101) continue;
        r.totals[static_cast<ItemCategory>(r.categories[m])] += {r.logical[m], r.flags[m] & 0x8000 ? 0 : r.allocated[m]};
    }
    // A category that holds only empty files has a zero pair, and the tree's totals are expected
    // to have no entry for it.
    std::erase_if(r.totals, [](const auto& entry) { return entry.second == SizePair::zero(); });
    return r;
}

} // namespace

TEST(ScanTreeFinishing, AgreesWithAPlainReadingOfTheRulesOnRandomBuilders) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        const ScanTreeBuilder builder = randomBuilder(seed);
        const Reference expected = finishPlainly(builder);
        const ScanTree tree(builder);
        const ScanTree::Storage stored = tree.storage();
        // Stops the test on a mismatch, since the other columns are indexed by the same numbering
        // and would only add noise.
        ASSERT_EQ(stored.parents, expected.parents) << seed;
        std::vector<uint16_t> flags;
        for (NodeFlags f : stored.storedFlags) flags.push_back(f.rawValue);
        EXPECT_EQ(flags, expected.flags) << seed;
        EXPECT_EQ(stored.logical, expected.logical) << seed;
        EXPECT_EQ(stored.allocated, expected.allocated) << seed;
        EXPECT_EQ(stored.itemCounts, expected.itemCounts) << seed;
        EXPECT_EQ(stored.categories, expected.categories) << seed;
        EXPECT_EQ(tree.categoryTotals(), expected.totals) << seed;
        for (int32_t node = 0; node < tree.nodeCount(); ++node)
            ASSERT_EQ(tree.rawName(node), builder.names().rawName(expected.order[static_cast<size_t>(node)])) << seed;
    }
}

// The end of a scan finishes the builder by taking its columns over; a large builder, filled in a
// random order, makes its columns page-backed and its breadth-first order a list of many runs.
TEST(ScanTreeFinishing, ConsumingTheBuilderGivesTheSameTree) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Seeds 20 and 40 get the large limit.
        ScanTreeBuilder builder = randomBuilder(seed, seed % 20 == 0 ? 60'000 : 400);
        // Both the reference and the snapshot need the builder's columns, so they are made before
        // it is moved from.
        const Reference expected = finishPlainly(builder);
        const ScanTree snapshot(builder);
        const ScanTree consumed(std::move(builder));
        const ScanTree::Storage stored = consumed.storage();
        // Comparing the whole storage also covers columns that Reference does not hold.
        ASSERT_EQ(stored, snapshot.storage()) << seed;
        ASSERT_EQ(stored.parents, expected.parents) << seed;
        EXPECT_EQ(stored.logical, expected.logical) << seed;
        EXPECT_EQ(stored.allocated, expected.allocated) << seed;
        EXPECT_EQ(stored.categories, expected.categories) << seed;
        EXPECT_EQ(consumed.categoryTotals(), expected.totals) << seed;
        // Reference has no cloud split or footprint, so these are checked only between the two
        // ways of finishing.
        EXPECT_EQ(consumed.cloudSplit(), snapshot.cloudSplit()) << seed;
        EXPECT_EQ(consumed.footprintBytes(), snapshot.footprintBytes()) << seed;
    }
}

// Past a hundred thousand nodes finishing copies on several threads.
TEST(ScanTreeFinishing, ALargeBuilderFinishesAlike) {
    ScanTreeBuilder builder = randomBuilder(7, 150'000);
    // A random tree can die out early; without this check the test could pass on a tree too small
    // to be split among threads.
    ASSERT_GE(builder.nodeCount(), 150'000);
    const Reference expected = finishPlainly(builder);
    const ScanTree snapshot(builder);
    const ScanTree consumed(std::move(builder));
    for (const ScanTree* tree : {&snapshot, &consumed}) {
        const ScanTree::Storage stored = tree->storage();
        ASSERT_EQ(stored.parents, expected.parents);
        EXPECT_EQ(stored.logical, expected.logical);
        EXPECT_EQ(stored.allocated, expected.allocated);
        EXPECT_EQ(stored.itemCounts, expected.itemCounts);
        EXPECT_EQ(stored.categories, expected.categories);
        EXPECT_EQ(tree->categoryTotals(), expected.totals);
    }
    EXPECT_EQ(consumed.storage(), snapshot.storage());
}

// A folder with more files than one thread reads, and levels wide enough to be split among threads:
// the pieces meet at folders, hard links, cloud files and incomplete marks alike.
TEST(ScanTreeFinishing, AVeryWideFolderFinishesAlike) {
    ScanTreeBuilder builder = builderAt("/r");
    const auto categoryOf = [](const RawEntry& entry) -> std::optional<ItemCategory> {
        // Sizes modulo 9 give the raw categories 0 to 7, and remainder 8 gives none: size 16 maps
        // to 7, size 17 to no category.
        if (entry.kind == EntryKind::directory || entry.logicalSize % 9 == 8) return std::nullopt;
        return static_cast<ItemCategory>(entry.logicalSize % 9);
    };
    const auto append = [&](int32_t parent, const std::vector<RawEntry>& entries) {
        return builder.appendListing(parent, entries, [](const RawEntry&) { return NodeFlags{}; }, categoryOf);
    };
    const std::vector<int32_t> top = append(0, {folder("wide"), folder("small"), file("a", 3, 4096, 1)});
    std::vector<RawEntry> wide;
    for (uint64_t i = 0; i < 140'000; ++i) {
        // Gives 141 folders spread through the files, so runs of plain files are broken at many
        // places.
        if (i % 997 == 0) {
            wide.push_back(folder("d" + std::to_string(i)));
            continue;
        }
        RawEntry entry = file("f" + std::to_string(i), i % 5000, (i % 3) * 4096, 1000 + i);
        // Hits i = 1, 40001, 80001 and 120001, far enough apart to land in different pieces. A
        // fifth link goes into "small" below; "/r/small/same" sorts before "/r/wide/same", so that
        // one is kept although its number is higher.
        if (i % 40'000 == 1) entry = linked(file("same", 7, 4096, 7), 2);
        // Hits four files, from 30001 to 120004; i = 0 is already a folder.
        if (i % 30'001 == 0) entry = inCloud(entry);
        wide.push_back(entry);
    }
    std::vector<int32_t> subfolders;
    for (int32_t id : append(top[0], wide))
        if (builder.flags()[size_t(id)].contains(NodeFlags::directory)) subfolders.push_back(id);
    for (size_t i = 0; i < subfolders.size(); ++i) {
        // Every fifth is never listed, so it and the wide folder are incomplete.
        if (i % 5 == 4) continue;
        // The ids come back in entry order, so ids[2] is the folder "e", which then gets a file of
        // its own. The numbers from 500,000 and 600,000 up stay clear of the wide folder's, which
        // end below 141,000.
        const std::vector<int32_t> ids =
            append(subfolders[i], {file("g", i, 4096, 500'000 + i), file("h", 2 * i + 1, 0), folder("e")});
        append(ids[2], {file("k", i * 7, 8192, 600'000 + i)});
    }
    append(top[1], {file("b", 10, 4096, 2), linked(file("same", 7, 4096, 7), 2)});
    const Reference expected = finishPlainly(builder);
    const ScanTree snapshot(builder);
    const ScanTree consumed(std::move(builder));
    for (const ScanTree* tree : {&snapshot, &consumed}) {
        const ScanTree::Storage stored = tree->storage();
        ASSERT_EQ(stored.parents, expected.parents);
        std::vector<uint16_t> flags;
        for (NodeFlags f : stored.storedFlags) flags.push_back(f.rawValue);
        EXPECT_EQ(flags, expected.flags);
        EXPECT_EQ(stored.logical, expected.logical);
        EXPECT_EQ(stored.allocated, expected.allocated);
        EXPECT_EQ(stored.itemCounts, expected.itemCounts);
        EXPECT_EQ(stored.categories, expected.categories);
        EXPECT_EQ(tree->categoryTotals(), expected.totals);
    }
    EXPECT_EQ(consumed.storage(), snapshot.storage());
    EXPECT_EQ(consumed.cloudSplit(), snapshot.cloudSplit());
}

// Listings merged in the order they were queued leave the builder in breadth-first order already;
// the consumed builder's columns then become the tree's as they are. Long runs of files are
// numbered and rolled up a chunk at a time.
TEST(ScanTreeFinishing, ABreadthFirstBuilderIsTakenOverWhole) {
    ScanTreeBuilder builder = builderAt("/r");
    std::vector<int32_t> waiting{0};
    // Reads the queue from the front without removing anything, so folders are listed in the order
    // they were appended and builder ids match breadth-first numbers. Two subfolders per listing
    // keep the queue from running dry before the limit.
    for (size_t next = 0; next < waiting.size() && builder.nodeCount() < 50'000; ++next) {
        std::vector<RawEntry> entries;
        const int files = 3 + int(next % 11);
        for (int i = 0; i < files; ++i)
            entries.push_back(file("f" + std::to_string(i), 10 + uint64_t(i), 4096, uint64_t(i)));
        for (int i = 0; i < 2; ++i) entries.push_back(folder("d" + std::to_string(i)));
        for (int32_t id : appendWithCategory(builder, waiting[next], entries, static_cast<ItemCategory>(next % 8)))
            if (builder.flags()[size_t(id)].contains(NodeFlags::directory)) waiting.push_back(id);
    }
    // A few files marked incomplete make their folders incomplete too.
    for (int32_t node = 1; node < builder.nodeCount(); node += 997)
        if (!builder.flags()[size_t(node)].contains(NodeFlags::directory)) builder.mark(node, NodeFlags::incomplete);
    const Reference expected = finishPlainly(builder);
    const ScanTree snapshot(builder);
    const ScanTree consumed(std::move(builder));
    const ScanTree::Storage stored = consumed.storage();
    EXPECT_EQ(stored, snapshot.storage());
    ASSERT_EQ(stored.parents, expected.parents);
    EXPECT_EQ(stored.logical, expected.logical);
    EXPECT_EQ(stored.allocated, expected.allocated);
    EXPECT_EQ(stored.itemCounts, expected.itemCounts);
    EXPECT_EQ(stored.categories, expected.categories);
    std::vector<uint16_t> flags;
    for (NodeFlags f : stored.storedFlags) flags.push_back(f.rawValue);
    EXPECT_EQ(flags, expected.flags);
    EXPECT_EQ(consumed.categoryTotals(), expected.totals);
}

// A large tree without hard links or clones has no group to mark: its inodes and other columns are
// copied beside the bottom-up pass, and every node still keeps its own values.
TEST(ScanTreeFinishing, ALargeTreeWithoutLinksKeepsEachNodesValues) {
    ScanTreeBuilder builder = builderAt("/r");
    std::vector<int32_t> waiting{0};
    // Listed newest first, so that the breadth-first order is many runs of builder ids.
    while (!waiting.empty() && builder.nodeCount() < 120'000) {
        // Taking the newest folder first makes the orders differ: of the root's folders d0, d1 and
        // d2, d2 is listed first, yet breadth-first numbering puts d0's children first.
        const int32_t folder = waiting.back();
        waiting.pop_back();
        std::vector<RawEntry> entries;
        for (int i = 0; i < 12; ++i) {
            // The id this entry is about to receive, given that ids are handed out in sequence.
            // Deriving the values from it gives every file its own inode number, id * 7 + 3, so a
            // value copied to the wrong node shows up.
            const auto id = static_cast<uint64_t>(builder.nodeCount() + i);
            entries.push_back(file("f" + std::to_string(i), id % 977, (id % 3) * 4096, id * 7 + 3, 1));
        }
        for (int i = 0; i < 3; ++i) entries.push_back(TreeFixtures::folder("d" + std::to_string(i)));
        for (int32_t id : appendWithCategory(builder, folder, entries, static_cast<ItemCategory>(folder % 8)))
            if (builder.flags()[size_t(id)].contains(NodeFlags::directory)) waiting.push_back(id);
    }
    const Reference expected = finishPlainly(builder);
    // Reference does not carry these two columns, so they are put into breadth-first order here,
    // while the builder still owns its data.
    std::vector<uint64_t> expectedInodes, expectedDataLengths;
    for (const int32_t node : expected.order) {
        expectedInodes.push_back(builder.inode()[size_t(node)]);
        expectedDataLengths.push_back(builder.dataLength()[size_t(node)]);
    }
    const ScanTree snapshot(builder);
    const ScanTree consumed(std::move(builder));
    for (const ScanTree* tree : {&snapshot, &consumed}) {
        const ScanTree::Storage stored = tree->storage();
        ASSERT_EQ(stored.parents, expected.parents);
        EXPECT_EQ(stored.inodes, expectedInodes);
        EXPECT_EQ(stored.dataLengths, expectedDataLengths);
        EXPECT_EQ(stored.logical, expected.logical);
        EXPECT_EQ(stored.allocated, expected.allocated);
        EXPECT_EQ(tree->categoryTotals(), expected.totals);
    }
    EXPECT_EQ(consumed.storage(), snapshot.storage());
}
