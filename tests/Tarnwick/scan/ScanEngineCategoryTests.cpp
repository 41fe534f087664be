/*
 * Checks that the scan engine gives every item the same category whether it may use a classifier's
 * answers for whole folders or has to ask entry by entry. One scripted tree is scanned twice for
 * each set of rules, first with the classifier itself and then through a wrapper that forwards
 * only the single questions. Both trees become maps from path to category, which must be equal. A
 * few paths are also checked by value, as agreement alone would not show that the answers are
 * right.
 */
#include <gtest/gtest.h>

#include <map>

#include "EngineFixture.h"
#include "Tarnwick/classify/CategoryClassifier.h"
#include "Tarnwick/classify/FakeTypeDatabase.h"
#include "Tarnwick/classify/ClutterRuleMaking.h"
#include "Tarnwick/scan/ScanEngine.h"

using namespace TestSupport;
using Tarnwick::CategoryClassifier;
using Tarnwick::ClutterRule;
using Tarnwick::ClutterRuleSet;
using Tarnwick::EntryClassifier;
using Tarnwick::ItemCategory;
using Tarnwick::RuleTarget;
using Tarnwick::ScanTree;

namespace {

using Tarnwick::testing::clutterRule;

std::shared_ptr<const CategoryClassifier> classifierWith(std::vector<ClutterRule> rules) {
    auto types = std::make_shared<Tarnwick::testing::FakeTypeDatabase>();
    // "mov" is not in the map below; it can become a video only through the conformance declared
    // here.
    types->declare("mov", "video/quicktime", {Tarnwick::TypeConformance::movie});
    auto map = Tarnwick::FileTypeMap::fromData(R"({"photosImages": ["jpg"], "documents": ["txt"]})", types);
    return std::make_shared<const CategoryClassifier>(
        ClutterRuleSet(std::move(rules)), std::move(*map), "/r/home",
        CategoryClassifier::Folders{{"~/dev"}, {"/r/opt", "/r/home/apps"}, {"/r/usr"}});
}

// The same answers asked entry by entry: no per-folder answers, no shared answer for files.
class EachEntryOnly final : public EntryClassifier {
public:
    // Only the three overrides below are forwarded. Whatever else the engine may ask is answered
    // by the base class, which is what keeps the wrapped classifier's shortcuts out of the second
    // scan.
    explicit EachEntryOnly(std::shared_ptr<const EntryClassifier> classifier) : classifier_(std::move(classifier)) {}
    std::optional<ItemCategory> category(std::string_view path, std::string_view name, bool isDirectory, bool isPackage,
                                         const Tarnwick::SiblingNames& siblings) const override {
        return classifier_->category(path, name, isDirectory, isPackage, siblings);
    }
    ItemCategory category(std::string_view name, std::optional<ItemCategory> status) const override {
        return classifier_->category(name, status);
    }
    bool needsSiblingNames(std::string_view name) const override { return classifier_->needsSiblingNames(name); }

private:
    std::shared_ptr<const EntryClassifier> classifier_;
};

// Keyed by path and not by node number, as two scans need not number their nodes alike. Nodes
// without a category stay in the map with an empty value, so they are compared too.
std::map<std::string, std::optional<ItemCategory>> categoriesOf(const ScanTree& tree) {
    std::map<std::string, std::optional<ItemCategory>> categories;
    for (int32_t node = 0; node < tree.nodeCount(); ++node) categories[tree.fullPath(node)] = tree.category(node);
    return categories;
}

} // namespace

// Files of a folder may share one answer, worked out once: the tree's categories must be those of
// asking for every entry, with rules for folders only and with a rule for files.
TEST(ScanEngineCategories, AnswersSharedByAFoldersFilesAreTheAnswersForEachFile) {
    const auto lister = std::make_shared<ScriptedLister>();
    // Raised before each use, so every entry gets its own number and no two pass for links to one
    // file.
    uint64_t inode = 10;
    const auto file = [&](std::string name) { return fileEntry(std::move(name), 100, 4096, ++inode); };
    const auto folder = [&](std::string name) { return folderEntry(std::move(name), ++inode); };
    lister->set("/r", {folder("home"), folder("opt"), folder("usr"), file("a.jpg"), file("notes.txt"), file("raw")});
    lister->set("/r/home", {folder("dev"), folder("proj"), folder("apps"), file("photo.JPG"), file("clip.mov")});
    lister->set("/r/home/dev", {file("x.c"), file("y.mov"), folder("build")});
    lister->set("/r/home/dev/build", {file("out.o")});
    lister->set("/r/home/apps", {file("tool.desktop")});
    // package.json lies beside node_modules because the "modules" rule names it.
    lister->set("/r/home/proj", {folder("node_modules"), file("package.json"), folder("build"), file("cache.pyc")});
    lister->set("/r/home/proj/node_modules", {file("m.js"), file("pic.jpg")});
    lister->set("/r/home/proj/build", {file("out.o"), file("doc.txt")});
    lister->set("/r/opt", {folder("tool"), file("readme.txt")});
    lister->set("/r/opt/tool", {file("bin")});
    lister->set("/r/usr", {folder("lib"), file("share.jpg")});
    lister->set("/r/usr/lib", {file("libx.so"), file("clip.mov")});

    // The first set has rules for folders only. With the file rule of the second, files of one
    // folder can differ, as cache.pyc and package.json do in "/r/home/proj".
    const std::vector<std::vector<ClutterRule>> ruleSets{
        {clutterRule("modules", RuleTarget::directory, "**/node_modules", "package.json"),
         clutterRule("build", RuleTarget::directory, "**/build")},
        {clutterRule("modules", RuleTarget::directory, "**/node_modules", "package.json"),
         clutterRule("bytecode", RuleTarget::file, "**/*.pyc")},
    };
    for (const auto& rules : ruleSets) {
        const auto classifier = classifierWith(rules);
        // Indexed by `eachEntry`: 0 holds the scan with shared answers, 1 the one that asks for
        // each entry.
        std::map<std::string, std::optional<ItemCategory>> seen[2];
        for (const bool eachEntry : {false, true}) {
            auto options = scriptedOptions("/r", std::make_shared<ScriptedStat>());
            // The two pointer types are unrelated, so one side is converted by hand to give the
            // conditional a common type.
            options.classifier = eachEntry ? std::shared_ptr<const EntryClassifier>(std::make_shared<EachEntryOnly>(classifier))
                                           : classifier;
            const auto output =
                Tarnwick::ScanEngine::create(lister, options)->run(std::make_shared<Tarnwick::ScanControl>());
            ASSERT_TRUE(output);
            seen[eachEntry] = categoriesOf(*output->tree);
        }
        EXPECT_EQ(seen[0], seen[1]) << rules.back().id;
        // The folder outweighs the file's own type here: a picture inside node_modules belongs to
        // developer.
        EXPECT_EQ(seen[0].at("/r/home/proj/node_modules/pic.jpg"), ItemCategory::developer);
        // The same file name gives system here and videoAudio under "/r/home", so the folder
        // decides.
        EXPECT_EQ(seen[0].at("/r/usr/lib/clip.mov"), ItemCategory::system);
        EXPECT_EQ(seen[0].at("/r/home/clip.mov"), ItemCategory::videoAudio);
    }
}
