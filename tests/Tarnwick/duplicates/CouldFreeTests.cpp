#include <gtest/gtest.h>

#include "PathTreeFixture.h"
#include "Tarnwick/duplicates/CouldFree.h"
#include "Tarnwick/model/ScanTree.h"

using namespace Tarnwick;
using Tarnwick::testing::PathTreeFixture;

namespace {

// A tree with a clutter folder holding a nested one, installers, big files and copies; every file's
// allocated size is distinct so that sums name their parts.
struct Scene {
    PathTreeFixture fixture{"/Users/me"};
    Scene() {
        fixture.file("/Users/me/p/node_modules/a", {0, {}, {}, 1});
        fixture.file("/Users/me/p/node_modules/x/node_modules/b", {0, {}, {}, 2});
        fixture.file("/Users/me/p/node_modules/linked", {0, NodeFlags::multipleLinks, {}, 4});
        fixture.file("/Users/me/p/node_modules/second-link", {0, NodeFlags::hardLink, {}, 8});
        fixture.file("/Users/me/risky/r", {0, {}, {}, 16});
        fixture.file("/Users/me/Downloads/old.dmg", {0, {}, {}, 32});
        fixture.file("/Users/me/Downloads/cloud.dmg", {0, NodeFlags::cloudOnly, {}, 64});
        fixture.file("/Users/me/big.mov", {0, {}, {}, 128});
        fixture.file("/Users/me/shared.mov", {0, NodeFlags::mayShareStorage, {}, 256});
        fixture.file("/Users/me/copies/1", {0, {}, {}, 512});
        fixture.file("/Users/me/copies/2", {0, {}, {}, 1024});
        fixture.file("/Users/me/copies/3", {0, {}, {}, 2048});
        fixture.file("/Users/me/copies/shared", {0, NodeFlags::mayShareStorage, {}, 4096});
    }
};

int32_t at(const ScanTree& tree, const std::string& path) {
    const auto node = tree.nodeAtPath(path);
    EXPECT_TRUE(node.has_value()) << path;
    return node.value_or(0);
}

ClutterMatch match(const ScanTree& tree, const std::string& path, ClutterLabel label,
                   std::optional<ClutterCaution> caution = std::nullopt) {
    ClutterRule rule;
    rule.id = "rule";
    rule.label = label;
    return ClutterMatch{at(tree, path), rule, tree.size(at(tree, path)), caution};
}

InsightsReport reportFor(const ScanTree& tree) {
    InsightsReport report;
    report.generation = tree.generation();
    report.clutter = {match(tree, "/Users/me/p/node_modules", ClutterLabel::safeToRebuild),
                      match(tree, "/Users/me/p/node_modules/x/node_modules", ClutterLabel::safeToRebuild),
                      match(tree, "/Users/me/risky", ClutterLabel::reviewFirst),
                      match(tree, "/Users/me/copies", ClutterLabel::safeToRebuild, ClutterCaution::syncedFolder)};
    report.oldInstallers = {at(tree, "/Users/me/Downloads/old.dmg"), at(tree, "/Users/me/Downloads/cloud.dmg"),
                            at(tree, "/Users/me/big.mov")};
    report.bigForgotten = {ForgottenItem{at(tree, "/Users/me/big.mov"), std::nullopt, false},
                           ForgottenItem{at(tree, "/Users/me/shared.mov"), std::nullopt, false}};
    return report;
}

DuplicateReport copiesFor(const ScanTree& tree, uint64_t generation) {
    DuplicateReport duplicates;
    duplicates.generation = generation;
    DuplicateGroup three;
    three.members = {at(tree, "/Users/me/copies/1"), at(tree, "/Users/me/copies/2"), at(tree, "/Users/me/copies/3"),
                     at(tree, "/Users/me/copies/shared")};
    DuplicateGroup alone; // a group of one adds nothing
    alone.members = {at(tree, "/Users/me/copies/1")};
    DuplicateGroup alsoClutter; // a copy inside a counted clutter folder counts once
    alsoClutter.members = {at(tree, "/Users/me/big.mov"), at(tree, "/Users/me/p/node_modules/a")};
    duplicates.groups = {three, alone, alsoClutter};
    return duplicates;
}

TEST(CouldFree, CountsEveryChosenByteOnce) {
    const Scene scene;
    const ScanTree tree = scene.fixture.build();
    const InsightsReport report = reportFor(tree);
    // Clutter a + b (the nested match adds nothing twice), the old installer, the forgotten file;
    // the linked clutter file and the forgotten file that may share storage are shared storage; the
    // second link, the review-first match, the cautioned match and the cloud installer add nothing.
    EXPECT_EQ(CouldFree::breakdown(tree, report, std::nullopt), (CouldFree::Breakdown{1 + 2 + 32 + 128, 4 + 256}));
    // Copies 2 and 3 of the group; the copy that may share storage adds to neither.
    EXPECT_EQ(CouldFree::breakdown(tree, report, copiesFor(tree, tree.generation())),
              (CouldFree::Breakdown{1 + 2 + 32 + 128 + 1024 + 2048, 4 + 256}));
}

TEST(CouldFree, ReportsOfAnotherTreeOrACancelledPassCountNothing) {
    const Scene scene;
    const ScanTree tree = scene.fixture.build();
    InsightsReport report = reportFor(tree);
    EXPECT_EQ(CouldFree::breakdown(tree, report, copiesFor(tree, tree.generation() + 1)), CouldFree::Breakdown{});
    report.cancelled = true;
    EXPECT_EQ(CouldFree::breakdown(tree, report, copiesFor(tree, tree.generation())), CouldFree::Breakdown{});
    report.cancelled = false;
    report.generation = tree.generation() + 1;
    EXPECT_EQ(CouldFree::breakdown(tree, report, std::nullopt), CouldFree::Breakdown{});
}

} // namespace
