/*
 * Checks searches of a scan tree by typed extension and by file kind, first directly through
 * ExtensionFilterResult::search and then through ExploreViewModel. The direct tests build small
 * trees, search them and compare paths, counts, sizes and texts. Most model tests use a fixture
 * with two executors run by hand: the search waits on one queue and its result on the other, so
 * nothing shows up until the test runs both, searching before gui. What happens between those
 * steps, such as a second request or a new focus, is what those tests are about.
 */
#include "Sondrel/explore/ExtensionFilterTest.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/explore/ExploreTrees.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/explore/FileKindTitle.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Tarnwick/classify/FileKindClassifier.h"

using namespace Sondrel;
using namespace ExploreTrees;
using Tarnwick::FileKind;

namespace {

// /r: Photo.JPG, REPORT.TXT, txt, notes.txt., docs.txt/ (a.txt, b.txt), App.app/ (Contents/ (readme.txt,
// icon.png)), h1.txt and h2.txt (one file), link.txt, sub/ (pic.jpg, archive.tar.gz, x.gz, deep/ (y.TXT))
std::shared_ptr<const Tarnwick::ScanTree> mixedTree() {
    // The sizes and paths are expected values elsewhere: one more .txt entry changes the set in
    // searchByExtensionFindsEverythingBelowTheScope and the sum in matchesInsideAMatchCountOnce.
    // The files "txt" and "notes.txt." are near misses that a search for txt must not return.
    return makeTree("/r", {
                              file("Photo.JPG", 100),
                              file("REPORT.TXT", 4),
                              file("txt", 1),
                              file("notes.txt.", 2),
                              folder("docs.txt"),
                              package("App.app"),
                              hardLinked("h1.txt", 77, 40),
                              hardLinked("h2.txt", 77, 40),
                              symlink("link.txt"),
                              folder("sub"),
                              file("docs.txt/a.txt", 10),
                              file("docs.txt/b.txt", 20),
                              folder("App.app/Contents"),
                              file("App.app/Contents/readme.txt", 5),
                              file("App.app/Contents/icon.png", 6),
                              file("sub/pic.jpg", 50),
                              file("sub/archive.tar.gz", 30),
                              file("sub/x.gz", 3),
                              folder("sub/deep"),
                              file("sub/deep/y.TXT", 8),
                          });
}

// A set ignores the order of the rows and folds equal paths into one, so a repeated row shows only
// in totalCount or rows.size().
std::set<std::string> pathsOf(const ExtensionFilterResult& result) {
    std::set<std::string> paths;
    for (const InsightRow& row : result.rows) paths.insert(row.path());
    return paths;
}

std::shared_ptr<const Tarnwick::FileKindClassifier> classifier() {
    // A null classifier ends the whole program through qFatal, so callers may dereference the
    // result without a check.
    auto shared = Tarnwick::FileKindClassifier::shared();
    if (!shared) qFatal("the file kind classifier needs the resource bundle beside the test program");
    return shared;
}

// The executors are declared before the model because its constructor takes them: they are built
// first and destroyed last. The fake finder captures this, so a fixture must stay at its address.
struct ModelFixture {
    explicit ModelFixture(std::shared_ptr<const Tarnwick::ScanTree> tree = mixedTree())
        : model(std::make_unique<ExploreViewModel>(std::move(tree), nullptr, nullptr, searching, gui)) {}

    // A finder that answers with the typed text as the extension and keeps its stop token.
    void fakeFinder() {
        // Tokens are added when a search runs, not when it is requested, so their order is the
        // order of running. A copied token shares its stop state with its source and can still be
        // asked after the search has returned. The finder never looks at the token itself and
        // answers even when stopped, which leaves it to the model to drop an outdated result.
        model->extensionFinder = [this](const std::string& typed, const Tarnwick::ScanTree&, std::optional<int32_t>,
                                        std::stop_token stop) {
            tokens.push_back(stop);
            ExtensionFilterResult result;
            result.fileExtension = typed;
            return result;
        };
    }

    ManualExecutor searching;
    ManualExecutor gui;
    std::unique_ptr<ExploreViewModel> model;
    std::vector<std::stop_token> tokens;
};

} // namespace

// The expected text "1,234 items" has an English group separator, so the locale must not come from
// the machine.
void ExtensionFilterTest::initTestCase() { QLocale::setDefault(QLocale("en_GB")); }

void ExtensionFilterTest::typedTextIsCleanedToASuffix() {
    struct Case {
        std::string typed;
        std::string cleaned;
    };
    // Cleaning trims the outer white space, then drops leading dots, then lowers the case. The
    // result is not trimmed again: ". tar" becomes " tar". Slashes and control characters inside
    // the text stay, letters beyond ASCII are lowered too, and the byte FF, which is not valid
    // UTF-8, becomes U+FFFD (EF BF BD). Some literals are split after a hex escape because letters
    // from a to f would otherwise be read as more of its digits, and "x\0y" needs its length or
    // the string would end at the null.
    const std::vector<Case> cases{
        {"  .ZIP ", "zip"},
        {"..tar.gz", "tar.gz"},
        {"...", ""},
        {"   ", ""},
        {"", ""},
        {"\t.Gz\n", "gz"},
        {". tar", " tar"},
        {"a/b", "a/b"},
        {std::string("x\0y", 3), std::string("x\0y", 3)},
        {"\x01" "abc", "\x01" "abc"},
        {"\xC3\x89TÉ", "\xC3\xA9t\xC3\xA9"},
        {"\xFF" "AB", "\xEF\xBF\xBD" "ab"},
        {std::string(10'000, 'Q'), std::string(10'000, 'q')},
    };
    for (const Case& c : cases)
        QCOMPARE(ExtensionFilterResult::cleanedExtension(c.typed), c.cleaned);

    const auto tree = mixedTree();
    // These texts are not empty after cleaning, but no name in the tree ends with them, so the
    // search must come back with nothing.
    for (const std::string& typed : {std::string("a/b"), std::string("x\0y", 3), std::string(10'000, 'Q')}) {
        const auto result = ExtensionFilterResult::search(typed, *tree, std::nullopt);
        QCOMPARE(result.totalCount, int64_t(0));
    }
}

// A name matches when it ends with a dot and the cleaned text, whatever the case. Folders,
// symlinks and files inside packages match as well, while h2.txt is left out as the second name of
// the file already found as h1.txt.
void ExtensionFilterTest::searchByExtensionFindsEverythingBelowTheScope() {
    const auto tree = mixedTree();
    const int32_t sub = node(*tree, "sub");
    struct Case {
        const char* what;
        std::string typed;
        std::optional<int32_t> scope;
        std::set<std::string> paths;
    };
    // Only the end of a name is compared, so gz finds archive.tar.gz as well as x.gz, and tar.gz
    // finds just the first. Text of nothing but dots cleans to an empty suffix, which finds
    // nothing rather than everything.
    const std::vector<Case> cases{
        {"capitals, dot and spaces", " .TXT ", std::nullopt,
         {"/r/REPORT.TXT", "/r/docs.txt", "/r/docs.txt/a.txt", "/r/docs.txt/b.txt", "/r/App.app/Contents/readme.txt",
          "/r/h1.txt", "/r/link.txt", "/r/sub/deep/y.TXT"}},
        {"a two-part extension", "..tar.gz", std::nullopt, {"/r/sub/archive.tar.gz"}},
        {"a one-part extension", "gz", std::nullopt, {"/r/sub/archive.tar.gz", "/r/sub/x.gz"}},
        {"inside a folder only", "txt", sub, {"/r/sub/deep/y.TXT"}},
        {"the scope itself never matches", "txt", node(*tree, "docs.txt"), {"/r/docs.txt/a.txt", "/r/docs.txt/b.txt"}},
        {"a capital extension", "jpg", std::nullopt, {"/r/Photo.JPG", "/r/sub/pic.jpg"}},
        {"only dots", "...", std::nullopt, {}},
        {"packages are searched", "png", std::nullopt, {"/r/App.app/Contents/icon.png"}},
    };
    for (const Case& c : cases) {
        const auto result = ExtensionFilterResult::search(c.typed, *tree, c.scope);
        QVERIFY2(pathsOf(result) == c.paths, c.what);
        // These results are far below the limit of a thousand rows, so the count equals the number
        // of paths; it would also reveal a repeated row that the set hides.
        QVERIFY2(result.totalCount == int64_t(c.paths.size()), c.what);
        // An unset kind is what tells a result by extension from a result by kind.
        QVERIFY2(!result.kind, c.what);
    }
}

void ExtensionFilterTest::matchesInsideAMatchCountOnce() {
    const auto tree = mixedTree();
    const auto result = ExtensionFilterResult::search("txt", *tree, node(*tree, "sub"));
    // The only match below sub is y.TXT with its 8 bytes.
    QCOMPARE(result.totalAllocated, uint64_t(8));
    const auto all = ExtensionFilterResult::search("txt", *tree, std::nullopt);
    // docs.txt holds a.txt and b.txt: its 30 bytes count once; h1.txt and h2.txt are one file.
    const uint64_t docs = tree->size(node(*tree, "docs.txt")).allocated;
    QCOMPARE(docs, uint64_t(30));
    // REPORT.TXT 4, docs.txt 30, readme.txt 5, h1.txt 40 and y.TXT 8 make 87. The symlink is a row
    // of the result but adds no bytes.
    QCOMPARE(all.totalAllocated, uint64_t(4 + docs + 5 + 40 + 8));
    QCOMPARE(all.fileExtension, std::string("txt"));
    // Rows run from the largest down, so h1.txt with 40 bytes stands before docs.txt with 30.
    QCOMPARE(all.rows.front().path(), std::string("/r/h1.txt"));
}

// The 999 numbered files take 2000 to 2998 bytes and the two tied files 7 each, which makes 1001
// matches for 1000 rows. The totals cover all matches while the rows stop at the limit, so the tie
// decides who gets the last row. The file "other" is the largest of all but has no extension and
// must not appear.
void ExtensionFilterTest::theLargestThousandRowsTiesByPath() {
    std::vector<Item> items;
    for (int index = 0; index < 999; ++index) items.push_back(file("f" + std::to_string(index) + ".x", 2000 + index));
    items.push_back(file("tie-b.x", 7));
    items.push_back(file("tie-a.x", 7));
    items.push_back(file("other", 9000));
    const auto tree = makeTree("/r", items);
    const auto result = ExtensionFilterResult::search("x", *tree, std::nullopt);
    QCOMPARE(result.totalCount, int64_t(1001));
    QCOMPARE(result.rows.size(), size_t(1000));
    QCOMPARE(result.rows.front().path(), std::string("/r/f998.x"));
    QCOMPARE(result.rows[998].path(), std::string("/r/f0.x"));
    // tie-a.x wins the last row because its path sorts first, although it was added after tie-b.x.
    QCOMPARE(result.rows[999].path(), std::string("/r/tie-a.x"));
    // Compared with greater, equal neighbours still count as sorted, so ties do not fail this
    // check.
    QVERIFY(std::ranges::is_sorted(result.rows, std::greater<>(),
                                   [](const InsightRow& row) { return row.size.allocated; }));

    // All four sizes are equal and the names are added out of order, so nothing but the path can
    // put them in order.
    std::vector<Item> tied;
    for (const char* name : {"d.x", "b.x", "c.x", "a.x"}) tied.push_back(file(name, 5));
    const auto ties = ExtensionFilterResult::search("x", *makeTree("/r", tied), std::nullopt);
    QCOMPARE(pathsOf(ties).size(), size_t(4));
    QCOMPARE(ties.rows.front().path(), std::string("/r/a.x"));
    QCOMPARE(ties.rows.back().path(), std::string("/r/d.x"));
}

void ExtensionFilterTest::rowsCarryTheNodesFacts() {
    const std::string odd = "\xFF.log";
    const auto tree = makeTree("/r", {sharingStorage(odd, 2'000'000), sharingStorage("small.log", 999'999)});
    const auto result = ExtensionFilterResult::search("log", *tree, std::nullopt);
    QCOMPARE(result.rows.size(), size_t(2));
    const InsightRow& big = result.rows.front();
    // The id and the path keep the raw byte FF, and only the shown name replaces it with U+FFFD. A
    // repaired path would no longer name the same file.
    QCOMPARE(big.id(), "/r/" + odd);
    QCOMPARE(big.path(), "/r/" + odd);
    QCOMPARE(big.name(), std::string("\xEF\xBF\xBD.log"));
    // The generation ties a row to the tree it was found in.
    QCOMPARE(big.generation, tree->generation());
    QVERIFY(big.size == tree->size(node(*tree, odd)));
    QVERIFY(!big.detail);
    // Shared storage is worth a tag from a million bytes up.
    QVERIFY(big.tags == std::vector{ItemTag::mayShareStorage});
    QVERIFY(result.rows.back().tags.empty());
}

// A package is one item here: App.app is an app, while readme.txt and icon.png inside it are
// neither documents nor images. The folder docs.txt is no document in spite of its name, but the
// files in it are. The symlink and the second name of the hard-linked file are left out.
void ExtensionFilterTest::searchByKindNeverEntersPackages() {
    const auto tree = mixedTree();
    const auto& kinds = *classifier();
    struct Case {
        FileKind kind;
        std::set<std::string> paths;
    };
    const std::vector<Case> cases{
        {FileKind::apps, {"/r/App.app"}},
        {FileKind::photosImages, {"/r/Photo.JPG", "/r/sub/pic.jpg"}},
        {FileKind::installersArchives, {"/r/sub/archive.tar.gz", "/r/sub/x.gz"}},
        {FileKind::documents, {"/r/REPORT.TXT", "/r/docs.txt/a.txt", "/r/docs.txt/b.txt", "/r/h1.txt",
                               "/r/sub/deep/y.TXT"}},
    };
    for (const Case& c : cases) {
        const auto result = ExtensionFilterResult::search(c.kind, *tree, std::nullopt, kinds);
        QVERIFY2(pathsOf(result) == c.paths, qPrintable(title(c.kind)));
        // A search by kind sets the kind and leaves the extension empty, the reverse of a search
        // by extension. No scope was given, so there is no scope name either.
        QCOMPARE(result.kind, std::optional(c.kind));
        QCOMPARE(result.fileExtension, std::string());
        QVERIFY(!result.scopeName);
    }
    const auto apps = ExtensionFilterResult::search(FileKind::apps, *tree, std::nullopt, kinds);
    // The search does not look inside the package for matches, yet its bytes count in full through
    // the size of the package node.
    QCOMPARE(apps.totalAllocated, tree->size(node(*tree, "App.app")).allocated);
}

// A scope inside a package is raised to the outermost package around it: the search starts at
// Inner.app, and the result names Outer.app as its scope. The picture inside is not found, as
// packages are not entered. A search for apps returns Outer.app itself, so here the scope can
// match, unlike in a search by extension.
void ExtensionFilterTest::insideAPackageTheKindSearchLooksAtThePackage() {
    const auto tree = makeTree("/r", {package("Outer.app"), package("Outer.app/Inner.app"),
                                      file("Outer.app/Inner.app/pic.png", 3)});
    const auto& kinds = *classifier();
    const int32_t inner = node(*tree, "Outer.app/Inner.app");
    const auto photos = ExtensionFilterResult::search(FileKind::photosImages, *tree, inner, kinds);
    QCOMPARE(photos.totalCount, int64_t(0));
    QCOMPARE(photos.scopeName, std::optional<std::string>("Outer.app"));
    QCOMPARE(photos.heading(), QString("Photos & images in Outer.app"));
    const auto apps = ExtensionFilterResult::search(FileKind::apps, *tree, inner, kinds);
    QCOMPARE(pathsOf(apps), std::set<std::string>{"/r/Outer.app"});
}

void ExtensionFilterTest::aStoppedSearchIsEmpty() {
    std::vector<Item> items;
    for (int index = 0; index < 5000; ++index) items.push_back(file(std::to_string(index) + ".x", 1));
    const auto tree = makeTree("/r", items);
    std::stop_source stopped;
    // The stop is requested before the search starts, so rows, count and bytes must all be empty
    // and no partial result may come out.
    stopped.request_stop();
    const auto byExtension = ExtensionFilterResult::search("x", *tree, std::nullopt, stopped.get_token());
    QVERIFY(byExtension.rows.empty());
    QCOMPARE(byExtension.totalCount, int64_t(0));
    QCOMPARE(byExtension.totalAllocated, uint64_t(0));
    const auto byKind =
        ExtensionFilterResult::search(FileKind::documents, *tree, std::nullopt, *classifier(), stopped.get_token());
    QCOMPARE(byKind.totalCount, int64_t(0));
    // A small search also ends empty when it was stopped.
    const auto small = ExtensionFilterResult::search("txt", *mixedTree(), std::nullopt, stopped.get_token());
    QCOMPARE(small.totalCount, int64_t(0));
    QVERIFY(!small.scopeName);
}

void ExtensionFilterTest::textsDescribeTheResult() {
    const auto tree = mixedTree();
    const int32_t sub = node(*tree, "sub");
    struct Case {
        ExtensionFilterResult result;
        QString heading;
        QString empty;
    };
    // The heading is a dot and the cleaned text, followed by the folder's name when a scope is
    // given, so ".." becomes ". in sub". The empty message depends on the scope and on whether a
    // kind or an extension was searched. It is there even when rows were found, as for .txt, so
    // whoever shows it must first check that the result is empty.
    const std::vector<Case> cases{
        {ExtensionFilterResult::search(".txt", *tree, std::nullopt), ".txt",
         "Nothing in this scan has that extension."},
        {ExtensionFilterResult::search("txt", *tree, sub), ".txt in sub", "Nothing in this folder has that extension."},
        {ExtensionFilterResult::search("..", *tree, sub), ". in sub", "Nothing in this folder has that extension."},
        {ExtensionFilterResult::search(" ", *tree, std::nullopt), ".", "Nothing in this scan has that extension."},
        {ExtensionFilterResult::search(FileKind::apps, *tree, std::nullopt, *classifier()), "Apps",
         "Nothing of this type in this scan."},
        {ExtensionFilterResult::search(FileKind::videos, *tree, sub, *classifier()), "Videos in sub",
         "Nothing of this type in this folder."},
    };
    for (const Case& c : cases) {
        QCOMPARE(c.result.heading(), c.heading);
        QCOMPARE(c.result.emptyMessage(), c.empty);
    }
    struct Count {
        int64_t count;
        QString text;
    };
    // Only a count of exactly 1 takes the singular; 0 takes the plural.
    for (const Count& c : std::vector<Count>{{0, "0 items"}, {1, "1 item"}, {2, "2 items"}, {1234, "1,234 items"}}) {
        ExtensionFilterResult result;
        result.totalCount = c.count;
        QCOMPARE(result.countText(), c.text);
    }
    const std::vector<std::pair<FileKind, QString>> titles{
        {FileKind::videos, "Videos"},
        {FileKind::photosImages, "Photos & images"},
        {FileKind::audio, "Audio"},
        {FileKind::documents, "Documents"},
        {FileKind::installersArchives, "Installers & archives"},
        {FileKind::diskImagesVMs, "Disk images & virtual machines"},
        {FileKind::apps, "Apps"},
    };
    for (const auto& [kind, text] : titles) QCOMPARE(title(kind), text);
}

void ExtensionFilterTest::onlyTheLatestRequestIsShown() {
    ModelFixture f;
    f.fakeFinder();
    QFuture<void> first = f.model->filterByExtension("first");
    QFuture<void> second = f.model->filterByExtension("second");
    // The second request does not take the first one off the queue; both jobs are still waiting.
    QCOMPARE(f.searching.count(), size_t(2));
    // Runs the newer search before the older one, as can happen with several worker threads.
    QVERIFY(f.searching.runAt(1));
    f.gui.runAll();
    QVERIFY(second.isFinished());
    QCOMPARE(f.model->extensionFilter()->fileExtension, std::string("second"));
    // Now the outdated search finishes last. Its future must still complete, but its result must
    // not replace the newer one.
    QVERIFY(f.searching.runNext());
    f.gui.runAll();
    QVERIFY(first.isFinished());
    QCOMPARE(f.model->extensionFilter()->fileExtension, std::string("second"));
    // The first search was told to stop as soon as the second was asked for.
    QCOMPARE(f.tokens.size(), size_t(2));
    // Index 1 belongs to the first request and index 0 to the second, because the searches ran in
    // reverse order.
    QVERIFY(f.tokens[1].stop_requested());
    QVERIFY(!f.tokens[0].stop_requested());
}

void ExtensionFilterTest::aFocusChangeStopsTheSearch() {
    ModelFixture f;
    f.fakeFinder();
    // Puts a result on show first: a new request leaves it there while the search runs, but a
    // change of focus removes it at once.
    f.model->setExtensionFilter(ExtensionFilterResult{});
    QFuture<void> request = f.model->filterByExtension("txt");
    QVERIFY(f.model->extensionFilter());
    f.model->focusNode(node(*f.model->tree(), "sub"));
    QVERIFY(!f.model->extensionFilter());
    // The job still runs after the focus change, now with a stopped token, and the fake finder
    // returns a result all the same. The model has to discard it and still finish the future.
    f.searching.runAll();
    QVERIFY(f.tokens.front().stop_requested());
    f.gui.runAll();
    QVERIFY(request.isFinished());
    QVERIFY(!f.model->extensionFilter());
}

void ExtensionFilterTest::aReplacedTreeDropsTheResult() {
    ModelFixture f;
    f.fakeFinder();
    QFuture<void> request = f.model->filterByExtension("txt");
    // The search is queued for the old tree and runs after the swap, so its rows would belong to a
    // tree the model no longer shows.
    f.model->replaceTree(mixedTree());
    f.searching.runAll();
    f.gui.runAll();
    QVERIFY(request.isFinished());
    QVERIFY(!f.model->extensionFilter());
}

void ExtensionFilterTest::withoutAClassifierTheKindFilterDoesNothing() {
    ModelFixture f;
    f.model->classifierSource = [] { return std::shared_ptr<const Tarnwick::FileKindClassifier>(); };
    ExtensionFilterResult shown;
    shown.fileExtension = "kept";
    f.model->setExtensionFilter(shown);
    QFuture<void> request = f.model->filterByKind(FileKind::apps);
    // The future is finished straight away, with nothing queued. Someone waiting for it would
    // otherwise wait for a search that never starts.
    QVERIFY(request.isFinished());
    QCOMPARE(f.searching.count(), size_t(0));
    // The result on show stays as it was, since no new one can take its place.
    QCOMPARE(f.model->extensionFilter(), std::optional(shown));
}

void ExtensionFilterTest::clearingStopsAndHides() {
    ModelFixture f;
    f.fakeFinder();
    f.model->setExtensionFilter(ExtensionFilterResult{});
    f.model->filterByExtension("txt");
    // Clearing hides the old result at once and also stops the waiting search, which would
    // otherwise bring a result back when the queues run.
    f.model->clearFilter();
    QVERIFY(!f.model->extensionFilter());
    f.searching.runAll();
    f.gui.runAll();
    QVERIFY(f.tokens.front().stop_requested());
    QVERIFY(!f.model->extensionFilter());
}

// Uses the model's real finder, so the typed text is cleaned and the scope is the focused folder:
// of the .txt files only sub/deep/y.TXT is left. The search by kind that follows keeps the same
// focus and replaces the first result.
void ExtensionFilterTest::theModelSearchesTheFolderInFocus() {
    ModelFixture f;
    f.model->focusNode(node(*f.model->tree(), "sub"));
    f.model->filterByExtension("TXT");
    f.searching.runAll();
    f.gui.runAll();
    QVERIFY(f.model->extensionFilter());
    QCOMPARE(pathsOf(*f.model->extensionFilter()), std::set<std::string>{"/r/sub/deep/y.TXT"});
    QCOMPARE(f.model->extensionFilter()->scopeName, std::optional<std::string>("sub"));

    f.model->filterByKind(FileKind::photosImages);
    f.searching.runAll();
    f.gui.runAll();
    QCOMPARE(f.model->extensionFilter()->kind, std::optional(FileKind::photosImages));
    QCOMPARE(pathsOf(*f.model->extensionFilter()), std::set<std::string>{"/r/sub/pic.jpg"});
}

// Without executors from outside, the model brings its own, and the search must leave the calling
// thread. QTRY_VERIFY keeps this thread's events running while it waits, so a result handed back
// to it can arrive. The thread handle is read only after the future has finished, when the search
// no longer writes it.
void ExtensionFilterTest::aModelWithItsOwnExecutorsSearchesOffTheGuiThread() {
    ExploreViewModel model(mixedTree(), nullptr, nullptr);
    Qt::HANDLE searchThread = nullptr;
    model.extensionFinder = [&](const std::string& typed, const Tarnwick::ScanTree& tree, std::optional<int32_t> scope,
                                std::stop_token stop) {
        searchThread = QThread::currentThreadId();
        return ExtensionFilterResult::search(typed, tree, scope, stop);
    };
    QFuture<void> request = model.filterByExtension("gz");
    QTRY_VERIFY(request.isFinished());
    QVERIFY(searchThread && searchThread != QThread::currentThreadId());
    QCOMPARE(model.extensionFilter()->totalCount, int64_t(2));
}

// The model goes while its search is still queued, so the jobs must not touch it when they run.
// Its end does not finish the future by itself; that happens once the queues have run, so nobody
// who waits for it hangs.
void ExtensionFilterTest::aModelGoneBeforeItsResultStillFinishesTheFuture() {
    ModelFixture f;
    QFuture<void> request = f.model->filterByExtension("txt");
    f.model.reset();
    QVERIFY(!request.isFinished());
    f.searching.runAll();
    f.gui.runAll();
    QVERIFY(request.isFinished());
}
