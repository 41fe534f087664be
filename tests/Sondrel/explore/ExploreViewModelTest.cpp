/*
 * Drives an ExploreViewModel directly, without any widgets, and checks how focus, history,
 * selection and display settings react to each other. Every test builds a small tree, makes calls
 * on the model, then reads the getters or the property numbers caught by a QSignalSpy. Positions
 * are kept as paths while calls such as focusNode take node ids, so ids looked up before
 * replaceTree must not be used after it. The manual executors are never run here, which means that
 * everything checked has to happen within the call itself.
 */
#include "Sondrel/explore/ExploreViewModelTest.h"

#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QtTest>

#include "Sondrel/explore/ExploreTrees.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/ManualExecutor.h"

using namespace Sondrel;
using namespace ExploreTrees;
using Tarnwick::SizeMode;
using Tarnwick::SortKey;
using Property = ExploreViewModel::Property;

namespace {

// /r: a/ (b/ (z), bc/, x.txt), c/, pkg.app/ (Contents/), f.txt
std::shared_ptr<const Tarnwick::ScanTree> plainTree() {
    // a/b and a/bc share the start of their names, so code that compares paths as plain text would
    // mix them up.
    return makeTree("/r", {folder("a"), folder("c"), package("pkg.app"), file("f.txt", 100), folder("a/b"),
                           folder("a/bc"), file("a/x.txt", 10), file("a/b/z", 5), folder("pkg.app/Contents")});
}

// Holds a model over a given tree, with plainTree() as the default. A test that needs other
// content passes its own tree.
struct Fixture {
    explicit Fixture(std::shared_ptr<const Tarnwick::ScanTree> tree = plainTree())
        : model(std::move(tree), nullptr, nullptr, searching, gui) {}

    // Looks the id up in the tree the model holds now, so the same call gives the new id after
    // replaceTree. The argument is relative to the root and has no leading slash.
    int32_t at(const std::string& below) const { return node(*model.tree(), below); }
    std::string path(const std::string& below) const { return model.tree()->fullPath(at(below)); }

    // The executors come before the model because members are built in this order and destroyed in
    // reverse: they exist when the model's constructor receives them and outlive it at the end.
    ManualExecutor searching;
    ManualExecutor gui;
    ExploreViewModel model;
};

// Returns the property numbers in the order they were sent, so a test can check the sequence as
// well as the set. The number is the first argument of the changed signal.
std::vector<int> changedIds(const QSignalSpy& spy) {
    std::vector<int> ids;
    for (const QList<QVariant>& arguments : spy) ids.push_back(arguments.at(0).toInt());
    return ids;
}

// The signal carries a plain int, so expected properties are converted before they are compared.
int id(Property property) { return static_cast<int>(property); }

} // namespace

void ExploreViewModelTest::aNewModelStartsAtTheRoot() {
    Fixture f;
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    QCOMPARE(f.model.history(), std::vector<std::string>{"/r"});
    QCOMPARE(f.model.historyIndex(), 0);
    // With a single entry there is nowhere to step to, and both calls must leave the focus alone.
    f.model.goBack();
    f.model.goForward();
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    // Crumbs are node ids from the root down to the focus, and the root has id 0.
    QCOMPARE(f.model.crumbs(), std::vector<int32_t>{0});
    QVERIFY(!f.model.canGoBack());
    QVERIFY(!f.model.canGoForward());
    QCOMPARE(f.model.layout(), ExploreLayout::split);
    QCOMPARE(f.model.storedSplit(), 0.6);
    QVERIFY((f.model.sort() == ExploreViewModel::Sort{SortKey::size, false}));
}

void ExploreViewModelTest::focusingRecordsHistoryAndDropsTheForwardPart() {
    Fixture f;
    f.model.focusNode(f.at("a"));
    f.model.focusNode(f.at("a/b"));
    f.model.goBack();
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
    QVERIFY(f.model.canGoForward());
    // At this point the history is /r, /r/a, /r/a/b with index 1. Focusing c cuts off /r/a/b,
    // appends /r/c and moves the index to 2.
    f.model.focusNode(f.at("c"));
    QCOMPARE(f.model.history(), (std::vector<std::string>{"/r", "/r/a", "/r/c"}));
    QCOMPARE(f.model.historyIndex(), 2);
    f.model.goForward();
    QCOMPARE(f.model.focusPath(), std::string("/r/c"));
    QVERIFY(!f.model.canGoForward());

    // Focusing the folder that is already in focus adds no entry, so two steps back from index 2
    // are enough to reach /r.
    f.model.focusNode(f.at("c"));
    QCOMPARE(f.model.history().size(), size_t(3));
    f.model.goBack();
    f.model.goBack();
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    QCOMPARE(f.model.crumbs(), std::vector<int32_t>{0});
}

void ExploreViewModelTest::onlyFoldersAreFocused() {
    Fixture f;
    // A file is refused without a trace: neither the focus nor the history changes.
    f.model.focusNode(f.at("f.txt"));
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    QCOMPARE(f.model.history().size(), size_t(1));
    // For focusNode a package counts as a folder. activate() treats it differently and only
    // selects it.
    f.model.focusNode(f.at("pkg.app"));
    QCOMPARE(f.model.focusPath(), std::string("/r/pkg.app"));
    QCOMPARE(f.model.crumbs(), (std::vector<int32_t>{0, f.at("pkg.app")}));
}

void ExploreViewModelTest::zoomingOutIsRecorded() {
    Fixture f;
    // The root has no parent to go to, so nothing is recorded.
    f.model.zoomOut();
    QCOMPARE(f.model.history().size(), size_t(1));
    f.model.focusNode(f.at("a/b"));
    // Zooming out is a visit to the parent and not a step back: /r/a is appended after /r/a/b,
    // although the entry before it was /r.
    f.model.zoomOut();
    QCOMPARE(f.model.history(), (std::vector<std::string>{"/r", "/r/a/b", "/r/a"}));
    QCOMPARE(f.model.historyIndex(), 2);
}

void ExploreViewModelTest::aFocusChangeKeepsOnlySelectionsInsideTheFolder() {
    struct Case {
        const char* what;
        std::string root;
        std::string focus;
        std::string selection;
        bool kept;
    };
    // The first and last rows guard the path comparison. /r/a/bc starts with the text /r/a/b
    // without lying inside that folder, and adding a slash to the focus / would give //, which
    // /a/bc does not start with.
    const std::vector<Case> cases{
        {"a sibling with a longer name", "/r", "/r/a/b", "/r/a/bc", false},
        {"inside the folder", "/r", "/r/a/b", "/r/a/b/z", true},
        {"the folder itself", "/r", "/r/a/b", "/r/a/b", true},
        {"outside", "/r", "/r/c", "/r/a/x.txt", false},
        {"anything under /", "/", "/", "/a/bc", true},
    };
    for (const Case& c : cases) {
        Fixture f(makeTree(c.root, {folder("a"), folder("c"), folder("a/b"), folder("a/bc")}));
        // Moves the focus away first, because setting an equal focus does nothing and the last row
        // focuses the root itself. The selection is written after this step so that only the
        // second focus change can drop it.
        f.model.setFocusPath("/elsewhere");
        f.model.setSelectionPath(c.selection);
        f.model.setAlsoSelectedPaths({c.selection});
        f.model.setFocusPath(c.focus);
        QVERIFY2(f.model.selectionPath().has_value() == c.kept, c.what);
        // Extra selections go on a focus change even in the rows where the primary selection
        // stays.
        QVERIFY2(f.model.alsoSelectedPaths().empty(), c.what);
    }
}

void ExploreViewModelTest::selectionFromTheListPutsThePrimaryLast() {
    Fixture f;
    // The ids below are written as numbers up to 7, so the tree needs at least eight nodes.
    QVERIFY(f.model.tree()->nodeCount() > 7);
    // Both copies of the primary 5 are taken out of the list, which leaves 3 and 7 as extras in
    // their given order. selectedNodes() then adds the primary at the end: 3, 7, 5.
    f.model.selectFromList({5, 3, 5, 7}, 5);
    const auto& tree = *f.model.tree();
    QCOMPARE(f.model.selectionPath(), std::optional(tree.fullPath(5)));
    QCOMPARE(f.model.alsoSelectedPaths(), (std::vector<std::string>{tree.fullPath(3), tree.fullPath(7)}));
    QCOMPARE(f.model.selectedNodes(), (std::vector<int32_t>{3, 7, 5}));
    QCOMPARE(f.model.selectedNode(), std::optional<int32_t>(5));

    // Without a primary the ids are ignored and the whole selection is cleared.
    f.model.selectFromList({5, 3}, std::nullopt);
    QVERIFY(!f.model.selectionPath());
    QVERIFY(f.model.alsoSelectedPaths().empty());
    QVERIFY(f.model.selectedNodes().empty());

    // The chain runs from the root to the selected node, both included. Without a selection only
    // the root is left.
    f.model.setSelectedNode(f.at("a/b/z"));
    QCOMPARE(f.model.selectionChain(), (std::vector<int32_t>{0, f.at("a"), f.at("a/b"), f.at("a/b/z")}));
    f.model.setSelectedNode(std::nullopt);
    QCOMPARE(f.model.selectionChain(), std::vector<int32_t>{0});
}

void ExploreViewModelTest::highlightFallsBackToTheNearestTile() {
    Fixture f;
    const int32_t z = f.at("a/b/z");
    // No tiles have been reported yet, so there is nothing to highlight.
    QCOMPARE(f.model.highlightTarget(z), std::nullopt);
    f.model.setVisibleTiles({f.at("a"), f.at("c")});
    // z has no tile and neither has a/b, so the search climbs on to a.
    QCOMPARE(f.model.highlightTarget(z), std::optional(f.at("a")));
    QCOMPARE(f.model.highlightTarget(f.at("c")), std::optional(f.at("c")));
    // The only ancestor of f.txt is the root, which has no tile here. Once the root is a tile, it
    // serves as the last resort, as the check after it shows.
    QCOMPARE(f.model.highlightTarget(f.at("f.txt")), std::nullopt);
    f.model.setVisibleTiles({0});
    QCOMPARE(f.model.highlightTarget(z), std::optional<int32_t>(0));
}

void ExploreViewModelTest::notificationsFollowEachPropertysRule() {
    struct Case {
        const char* what;
        std::function<void(ExploreViewModel&)> write;
        std::vector<Property> told;
    };
    // The silent rows rely on the model's defaults: no hover, colour mode type, split 0.6, layout
    // split and size mode allocated. Writing an equal value tells nobody, except for the sort,
    // which is announced even when it is unchanged.
    const std::vector<Case> cases{
        {"a new hover", [](ExploreViewModel& m) { m.setHover(3); }, {Property::hover}},
        {"the same hover", [](ExploreViewModel& m) { m.setHover(std::nullopt); }, {}},
        {"the same sort", [](ExploreViewModel& m) { m.setSort({SortKey::size, false}); }, {Property::sort}},
        {"the same colour mode", [](ExploreViewModel& m) { m.setColorMode(ColorMode::type); }, {}},
        {"another colour mode", [](ExploreViewModel& m) { m.setColorMode(ColorMode::age); }, {Property::colorMode}},
        {"the same history index", [](ExploreViewModel& m) { m.setHistoryIndex(0); }, {}},
        {"the same selection", [](ExploreViewModel& m) { m.setSelectionPath(std::nullopt); }, {}},
        {"equal extra paths", [](ExploreViewModel& m) { m.setAlsoSelectedPaths({}); }, {}},
        {"the same split", [](ExploreViewModel& m) { m.setStoredSplit(0.6); }, {}},
        {"another split", [](ExploreViewModel& m) { m.setStoredSplit(0.95); }, {Property::storedSplit}},
        {"the same layout", [](ExploreViewModel& m) { m.setLayout(ExploreLayout::split); }, {}},
        {"equal tiles", [](ExploreViewModel& m) { m.setVisibleTiles({}); }, {}},
        {"the same focus", [](ExploreViewModel& m) { m.setFocusPath("/r"); }, {}},
        {"the same size mode", [](ExploreViewModel& m) { m.setSizeMode(SizeMode::allocated); }, {}},
        {"no filter again", [](ExploreViewModel& m) { m.setExtensionFilter(std::nullopt); }, {}},
        {"a filter result", [](ExploreViewModel& m) { m.setExtensionFilter(ExtensionFilterResult{}); },
         {Property::extensionFilter}},
        {"duplicate marks", [](ExploreViewModel& m) { m.setDuplicates({1}); }, {Property::duplicates}},
        {"expanded folders", [](ExploreViewModel& m) { m.setExpandedPaths({"/r/a"}); }, {Property::expandedPaths}},
    };
    for (const Case& c : cases) {
        // A new model for each row keeps an earlier write from changing what counts as the same
        // value.
        Fixture f;
        // The spy is attached before the write and after the setup, so it sees nothing but that
        // write.
        QSignalSpy spy(&f.model.observation, &ObservationRegistrar::changed);
        c.write(f.model);
        std::vector<int> expected;
        for (const Property property : c.told) expected.push_back(id(property));
        QVERIFY2(changedIds(spy) == expected, c.what);
    }

    Fixture f;
    // Set before the spy exists, so both later writes repeat a value that is not the default, and
    // neither may be announced.
    f.model.setHover(3);
    QSignalSpy spy(&f.model.observation, &ObservationRegistrar::changed);
    f.model.setHover(3);
    f.model.setHover(3);
    QCOMPARE(spy.count(), 0);
    // The first write is a real change and the second repeats it, yet both are announced.
    f.model.setSort({SortKey::name, true});
    f.model.setSort({SortKey::name, true});
    QCOMPARE(changedIds(spy), (std::vector<int>{id(Property::sort), id(Property::sort)}));
}

void ExploreViewModelTest::focusingTellsHistoryThenIndexThenFocus() {
    Fixture f;
    // f.txt lies outside the folder about to be focused, which adds the cleared selection to the
    // notifications.
    f.model.setSelectionPath("/r/f.txt");
    QSignalSpy spy(&f.model.observation, &ObservationRegistrar::changed);
    f.model.focusNode(f.at("a"));
    // The order is part of the contract: history and index are announced before the focus, and the
    // selection that the focus change drops comes last.
    QCOMPARE(changedIds(spy), (std::vector<int>{id(Property::history), id(Property::historyIndex),
                                                id(Property::focusPath), id(Property::selectionPath)}));
    QVERIFY(!f.model.selectionPath());
}

void ExploreViewModelTest::revealFocusesFoldersAndSelectsFiles() {
    Fixture f;
    f.model.setSelectionPath("/r/c");
    // Revealing a file focuses its parent through the history and replaces the earlier selection
    // with the file.
    f.model.reveal(f.at("a/b/z"));
    QCOMPARE(f.model.focusPath(), std::string("/r/a/b"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/a/b/z"));
    QCOMPARE(f.model.history().back(), std::string("/r/a/b"));

    f.model.setAlsoSelectedPaths({"/r/a/b"});
    // Revealing a folder goes into it and leaves nothing selected, so the primary and the extra
    // paths are both cleared.
    f.model.reveal(f.at("c"));
    QCOMPARE(f.model.focusPath(), std::string("/r/c"));
    QVERIFY(!f.model.selectionPath());
    QVERIFY(f.model.alsoSelectedPaths().empty());

    f.model.reveal(f.at("f.txt"));
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/f.txt"));
}

void ExploreViewModelTest::revealSwitchesTheSizeModeOnACloudSplit() {
    // One local and one cloud file together give the tree a cloud split, which is what lets reveal
    // change the size mode.
    Fixture f(makeTree("/r", {folder("local"), folder("cloud"), file("local/a", 100), cloudFile("cloud/b", 200)}));
    QVERIFY(f.model.tree()->hasCloudSplit());
    QSignalSpy spy(&f.model.observation, &ObservationRegistrar::changed);
    f.model.reveal(f.at("cloud/b"));
    QCOMPARE(f.model.sizeMode(), SizeMode::cloud);
    // The size mode is announced before anything else, ahead of the history and the focus.
    QCOMPARE(changedIds(spy).front(), id(Property::sizeMode));
    QCOMPARE(f.model.focusPath(), std::string("/r/cloud"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/cloud/b"));

    // A local file takes the model back from cloud to allocated.
    f.model.reveal(f.at("local/a"));
    QCOMPARE(f.model.sizeMode(), SizeMode::allocated);
    QCOMPARE(f.model.focusPath(), std::string("/r/local"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/local/a"));

    // The logical mode is kept: revealing a cloud file switches to cloud from allocated, but not
    // from here.
    f.model.setSizeMode(SizeMode::logical);
    f.model.reveal(f.at("cloud/b"));
    QCOMPARE(f.model.sizeMode(), SizeMode::logical);
}

void ExploreViewModelTest::activateSelectsPackages() {
    Fixture f;
    // A package is selected from outside and the focus stays on /r, while a plain folder is
    // entered.
    f.model.activate(f.at("pkg.app"));
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/pkg.app"));
    f.model.activate(f.at("a"));
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
}

void ExploreViewModelTest::anUnreadableFocusShowsItsEmptyState() {
    Fixture f(makeTree("/r", {unreadableFolder("locked"), folder("open")}));
    QCOMPARE(f.model.emptyState(), std::nullopt);
    f.model.focusNode(f.at("locked"));
    QVERIFY(f.model.emptyState() == EmptyStateKind(EmptyStateKind::Case::folderUnreadable));
    // open has no children either, yet it gets no empty state of this kind. What counts is that
    // the folder could not be read.
    f.model.focusNode(f.at("open"));
    QCOMPARE(f.model.emptyState(), std::nullopt);
}

void ExploreViewModelTest::replacingTheTreeCarriesPositionsOver() {
    Fixture f;
    f.model.focusNode(f.at("a/b"));
    f.model.setExpandedPaths({"/r", "/r/a/b", "/r/a/bc", "/r/c"});
    // The new tree lacks a/b and a/bc. Both expanded paths move up to /r/a and become one entry in
    // the set, /r/c stays, and the root is left out. The focus moves up from /r/a/b in the same
    // way.
    f.model.replaceTree(makeTree("/r", {folder("a"), folder("c"), file("a/x.txt", 10)}));
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
    QCOMPARE(f.model.expandedPaths(), (std::set<std::string>{"/r/a", "/r/c"}));
    QCOMPARE(f.model.expandedNodes(), (std::unordered_set<int32_t>{f.at("a"), f.at("c")}));
    QCOMPARE(f.model.crumbs(), (std::vector<int32_t>{0, f.at("a")}));
}

void ExploreViewModelTest::replacingTheTreeMergesHistory() {
    Fixture f;
    f.model.focusNode(f.at("a"));
    f.model.focusNode(f.at("a/b"));
    f.model.focusNode(f.at("a/bc"));
    f.model.focusNode(f.at("c"));
    // Two steps back from index 4 leave the focus in the middle of the history, with entries on
    // both sides that the merge has to handle.
    f.model.goBack();
    f.model.goBack();
    QCOMPARE(f.model.focusPath(), std::string("/r/a/b"));
    // Both missing folders turn into /r/a, which gives /r, /r/a, /r/a, /r/a, /r/c. Equal
    // neighbours are merged to /r, /r/a, /r/c, and the index follows its entry from 2 to 1, so
    // goForward still leads to /r/c.
    f.model.replaceTree(makeTree("/r", {folder("a"), folder("c")}));
    QCOMPARE(f.model.history(), (std::vector<std::string>{"/r", "/r/a", "/r/c"}));
    QCOMPARE(f.model.historyIndex(), 1);
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
    f.model.goForward();
    QCOMPARE(f.model.focusPath(), std::string("/r/c"));
}

void ExploreViewModelTest::replacingTheTreeFallsBackToTheLaterExtraSelection() {
    Fixture f;
    f.model.focusNode(f.at("a"));
    f.model.selectFromList({f.at("a/x.txt"), f.at("a/b"), f.at("a/bc")}, f.at("a/x.txt"));
    // The primary x.txt is gone. The later of the two extras, a/bc, takes its place and leaves the
    // list of extras.
    f.model.replaceTree(makeTree("/r", {folder("a"), folder("a/b"), folder("a/bc")}));
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/a/bc"));
    QCOMPARE(f.model.alsoSelectedPaths(), std::vector<std::string>{"/r/a/b"});

    // With no extras to fall back on, a vanished primary leaves no selection. Unlike the focus, it
    // does not move up to the parent.
    f.model.setAlsoSelectedPaths({});
    f.model.replaceTree(makeTree("/r", {folder("a")}));
    QVERIFY(!f.model.selectionPath());
}

void ExploreViewModelTest::replacingTheTreeResetsWhatBelongedToTheOldTree() {
    Fixture f(makeTree("/r", {folder("a"), cloudFile("a/b", 10)}));
    f.model.setSizeMode(SizeMode::logical);
    f.model.setHover(1);
    f.model.setDuplicates({1});
    f.model.setVisibleTiles({1});
    f.model.setExtensionFilter(ExtensionFilterResult{});
    // Resolved once before the replacement, so that an answer remembered from the old tree would
    // show up in the check after it.
    QCOMPARE(f.model.resolve("/r/a"), std::optional<int32_t>(1));
    f.model.replaceTree(makeTree("/r", {folder("b"), folder("a")}));
    // The new tree has no cloud file, and the logical mode goes back to allocated.
    QCOMPARE(f.model.sizeMode(), SizeMode::allocated);
    QVERIFY(!f.model.hover());
    QVERIFY(f.model.duplicates().empty());
    QVERIFY(f.model.visibleTiles().empty());
    QVERIFY(!f.model.extensionFilter());
    QCOMPARE(f.model.resolve("/r/a"), std::optional(f.at("a")));
    // Makes sure that a really has another id in the new tree. If it were still 1, the check above
    // could not tell a new answer from an old one.
    QVERIFY(f.at("a") != 1);

    Fixture cloud(makeTree("/r", {cloudFile("x", 10)}));
    cloud.model.setSizeMode(SizeMode::cloud);
    // This replacement does have a cloud file, so the chosen mode survives.
    cloud.model.replaceTree(makeTree("/r", {cloudFile("x", 10)}));
    QCOMPARE(cloud.model.sizeMode(), SizeMode::cloud);
}

void ExploreViewModelTest::aFocusOutsideTheRootBecomesTheRoot() {
    Fixture f;
    // setFocusPath accepts a path outside the tree, and the crumbs then show the root alone. The
    // focus itself is corrected when a tree is replaced.
    f.model.setFocusPath("/elsewhere/deep/inside");
    QCOMPARE(f.model.crumbs(), std::vector<int32_t>{0});
    f.model.replaceTree(plainTree());
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    // With true only folders are accepted, so the file z leads to its parent. With false the file
    // itself is a valid answer.
    QCOMPARE(f.model.nearestExistingPath("/r/a/b/z", true), std::string("/r/a/b"));
    QCOMPARE(f.model.nearestExistingPath("/r/a/b/z", false), std::string("/r/a/b/z"));
    // The missing last part is dropped together with its trailing slash.
    QCOMPARE(f.model.nearestExistingPath("/r/a/gone/", true), std::string("/r/a"));
    QCOMPARE(f.model.nearestExistingPath("relative", true), std::string("/r"));
    QCOMPARE(f.model.nearestExistingPath("", true), std::string("/r"));
}

void ExploreViewModelTest::aFolderWithInvalidUtf8NameIsAPositionLikeAnyOther() {
    // Neither byte can occur in valid UTF-8, so a trip through Unicode text and back would change
    // the name and the folder would not be found again.
    const std::string odd = "\xFF\xFE";
    Fixture f(makeTree("/r", {folder(odd), file(odd + "/inner", 10), folder("other")}));
    const int32_t folderNode = f.at(odd);
    // Zero would mean the root, and the checks below would then prove nothing about this folder.
    QVERIFY(folderNode > 0);
    f.model.focusNode(folderNode);
    QCOMPARE(f.model.focusPath(), "/r/" + odd);
    QCOMPARE(f.model.crumbs(), (std::vector<int32_t>{0, folderNode}));
    f.model.focusNode(f.at("other"));
    // The folder was visited before, but other came in between, so it gets a second entry and the
    // history grows to four.
    f.model.reveal(f.at(odd + "/inner"));
    QCOMPARE(f.model.selectionPath(), std::optional("/r/" + odd + "/inner"));
    QCOMPARE(f.model.history(), (std::vector<std::string>{"/r", "/r/" + odd, "/r/other", "/r/" + odd}));

    // The folders are listed in another order, so focus, selection and history have to be found
    // again by path, byte for byte.
    f.model.replaceTree(makeTree("/r", {folder("other"), folder(odd), file(odd + "/inner", 10)}));
    QCOMPARE(f.model.focusPath(), "/r/" + odd);
    QCOMPARE(f.model.selectedNode(), std::optional(f.at(odd + "/inner")));
    QCOMPARE(f.model.history().size(), size_t(4));
    f.model.goBack();
    QCOMPARE(f.model.focusPath(), std::string("/r/other"));
}
