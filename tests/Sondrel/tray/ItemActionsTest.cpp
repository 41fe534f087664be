/*
 * Checks what can be done with a scanned item: preview, open, show, open in a terminal, exclude
 * and read its facts. Most tests create real files, record them with DiskTree, then often alter
 * the disk, and call ItemActions with fakes in place of the desktop and the consent question. The
 * fakes record each request, so a test can compare the outcome with what really went out. The
 * later tests cover the texts, the names of cloud providers, and the preview and consent windows
 * themselves.
 */
#include "Sondrel/tray/ItemActionsTest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/fakes/FakeWorkspace.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/overview/CloudConsentAlert.h"
#include "Sondrel/tray/CloudConsentPresenting.h"
#include "Sondrel/tray/CloudProviderName.h"
#include "Sondrel/overview/PreviewContent.h"
#include "Sondrel/tray/QuickLookPresenting.h"
#include "Sondrel/overview/SystemQuickLook.h"
#include "Sondrel/tray/DiskTree.h"
#include "Sondrel/tray/FileUrl.h"
#include "Sondrel/tray/ItemActions.h"
#include "Tarnwick/cloud/residency/Residency.h"

using namespace Sondrel;
using Sondrel::Testing::FakeWorkspace;
using Tarnwick::NodeFlags;

namespace {

// Holds what one consent question was asked with; an empty size means the amount to download isn't
// known.
struct Question {
    std::optional<uint64_t> size;
    QString provider;
};

// Answers as told; `whileOpen` runs while the question is on screen.
class FakeConsent : public CloudConsentPresenting {
public:
    // The hook runs after the question is recorded and before the answer is given, so a change it
    // makes on disk comes after the first check and before any check that follows consent.
    void confirm(std::optional<uint64_t> size, const QString& provider, std::function<void(bool)> answer) override {
        questions.push_back({size, provider});
        if (whileOpen) whileOpen();
        answer(yes);
    }
    bool yes = true;
    std::function<void()> whileOpen;
    std::vector<Question> questions;
};

class FakeQuickLook : public QuickLookPresenting {
public:
    void show(const QUrl& url) override { shown.push_back(url); }
    std::vector<QUrl> shown;
};

// The temporary stream closes at the end of the statement, so the bytes are on disk before a test
// records the file. Writing to an existing file replaces its contents.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Needed where an action resolves a link, since the temporary folder's own path may also pass
// through links. An empty string means the path couldn't be resolved.
std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Real files under a temporary folder, the actions with fakes around them.
struct Fixture {
    // Must stay the first member: root and outside are built from it, and it is destroyed after
    // the other members.
    QTemporaryDir temp;
    std::string root = temp.path().toStdString() + "/scan";
    std::string outside = temp.path().toStdString() + "/outside";
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<FakeConsent> consent = std::make_shared<FakeConsent>();
    std::shared_ptr<FakeQuickLook> preview = std::make_shared<FakeQuickLook>();
    std::map<std::string, Tarnwick::Residency> residency; // paths not listed are local
    bool offline = false;
    bool allowExclusion = true;
    std::function<void()> whileExcludeIsAsked;
    std::vector<std::string> exclusions;

    Fixture() {
        ::mkdir(root.c_str(), 0755);
        ::mkdir(outside.c_str(), 0755);
    }

    // The callbacks read the fixture through this, so a test can change a flag or hook after the
    // actions are made. The fixture must outlive them, which holds when it is declared first.
    std::unique_ptr<ItemActions> actions(Executor* pool = nullptr, Executor* gui = nullptr) {
        ItemActions::Callbacks callbacks;
        callbacks.isOffline = [this] { return offline; };
        // The hook runs while the exclusion question counts as open, like whileOpen in
        // FakeConsent.
        callbacks.confirmExclude = [this](const std::string&) {
            if (whileExcludeIsAsked) whileExcludeIsAsked();
            return allowExclusion;
        };
        callbacks.addExclusion = [this](const std::string& path) { exclusions.push_back(path); };
        callbacks.residency = [this](const std::string& path) {
            const auto found = residency.find(path);
            return found == residency.end() ? Tarnwick::Residency::local : found->second;
        };
        callbacks.workspace = workspace;
        callbacks.consent = consent;
        callbacks.quickLookPanel = preview;
        callbacks.walkPool = pool;
        callbacks.gui = gui;
        // With the scan root as the home folder, a folder named "Dropbox" directly below it is
        // recognised as the provider's.
        callbacks.home = root;
        // Folders with the extension "app" count as packages by name, which lets a test use one
        // that lies outside the recorded tree.
        callbacks.packages = std::make_shared<const Tarnwick::PackageDetector>(std::vector<std::string>{"app"}, nullptr);
        return std::make_unique<ItemActions>(std::move(callbacks));
    }

    std::string at(const std::string& relative) const { return root + "/" + relative; }
};

// A path that isn't in the tree is a mistake in the test's setup, so it aborts instead of passing
// a bad id to the actions.
int32_t nodeOf(const Tarnwick::ScanTree& tree, const std::string& path) {
    const std::optional<int32_t> node = tree.nodeAtPath(path);
    if (!node) std::abort();
    return *node;
}

// Runs an asynchronous action to its end.
ActionOutcome await(const std::function<void(ItemActions::Done)>& action) {
    // An action may answer at once or later through the event loop. The wait covers both, and
    // after five seconds it returns a failure that matches none of the expected outcomes.
    std::optional<ActionOutcome> outcome;
    action([&](ActionOutcome result) { outcome = result; });
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 5000)) return ActionOutcome::failed("no answer");
    return outcome.value_or(ActionOutcome::failed("no answer"));
}

// In the tests a lambda parameter is often called done too and hides this constant inside the
// lambda; the expected value after the lambda is the constant.
const ActionOutcome done = ActionOutcome::of(ActionOutcome::Case::done);
const ActionOutcome cancelled = ActionOutcome::of(ActionOutcome::Case::cancelledByUser);
const ActionOutcome changed = ActionOutcome::of(ActionOutcome::Case::changedSinceScan);
const ActionOutcome missing = ActionOutcome::of(ActionOutcome::Case::missing);
const ActionOutcome offlineOutcome = ActionOutcome::of(ActionOutcome::Case::offline);

// The dialog must exist, so show() has to be called on the preview first.
QString factsText(const SystemQuickLook& preview) { return preview.dialog()->findChild<QLabel*>("previewFacts")->text(); }

} // namespace

void ItemActionsTest::localFileOpensAndPreviewsWithoutAsking() {
    Fixture f;
    write(f.at("notes.txt"), "notes");
    const auto tree = DiskTree(f.root).add("notes.txt").build();
    auto actions = f.actions();
    const int32_t node = nodeOf(*tree, f.at("notes.txt"));
    QCOMPARE(await([&](auto done) { actions->quickLook(node, tree, done); }), done);
    QCOMPARE(await([&](auto done) { actions->open(node, tree, done); }), done);
    QVERIFY(f.consent->questions.empty());
    // The URL is compared with one built from the path's raw bytes, and a list of one also proves
    // that the file was handed over a single time.
    QCOMPARE(f.preview->shown, std::vector<QUrl>{fileUrlOfBytes(f.at("notes.txt"))});
    QCOMPARE(f.workspace->opened, std::vector<QUrl>{fileUrlOfBytes(f.at("notes.txt"))});
}

// A file can be known as cloud-only in two ways: "flagged.pdf" through the flag from the scan,
// "now.pdf" through its state at the time of the action. Either must lead to the question.
void ItemActionsTest::cloudOnlyFileAsksWithItsSizeAndProvider() {
    Fixture f;
    ::mkdir(f.at("Dropbox").c_str(), 0755);
    write(f.at("Dropbox/flagged.pdf"), "12345");
    write(f.at("Dropbox/now.pdf"), "1234567");
    const auto tree = DiskTree(f.root).add("Dropbox").add("Dropbox/flagged.pdf", NodeFlags::cloudOnly).add("Dropbox/now.pdf").build();
    f.residency[f.at("Dropbox/now.pdf")] = Tarnwick::Residency::cloudOnly;
    auto actions = f.actions();
    // The expected sizes are the lengths of the texts written above: five bytes for "12345" and
    // seven for "1234567".
    for (const auto& [name, size] : {std::pair{"flagged.pdf", 5}, std::pair{"now.pdf", 7}}) {
        const int32_t node = nodeOf(*tree, f.at(std::string("Dropbox/") + name));
        f.consent->yes = false;
        QCOMPARE(await([&](auto done) { actions->open(node, tree, done); }), cancelled);
        // This holds in the second round as well, because the accepted action at the end of the
        // first is a preview and not an open.
        QVERIFY(f.workspace->opened.empty());
        QCOMPARE(f.consent->questions.back().size, std::optional<uint64_t>(size));
        QCOMPARE(f.consent->questions.back().provider, QString("Dropbox"));
        f.consent->yes = true;
        QCOMPARE(await([&](auto done) { actions->quickLook(node, tree, done); }), done);
    }
    QCOMPARE(f.preview->shown.size(), size_t(2));
}

// A preview may read deep into a folder, so a cloud-only file two levels down is enough to ask.
// Opening a plain folder doesn't ask, but opening a package does. Where the scan couldn't see the
// contents, both ask.
void ItemActionsTest::cloudContentsAskByAction() {
    Fixture f;
    for (const char* folder : {"plain", "plain/deep", "Tool.app", "unknown"}) ::mkdir(f.at(folder).c_str(), 0755);
    write(f.at("plain/deep/far.bin"), "x");
    write(f.at("Tool.app/far.bin"), "x");
    const auto tree = DiskTree(f.root)
                          .add("plain")
                          .add("plain/deep")
                          .add("plain/deep/far.bin", NodeFlags::cloudOnly)
                          .add("Tool.app", NodeFlags::package)
                          .add("Tool.app/far.bin", NodeFlags::cloudOnly)
                          .add("unknown", NodeFlags::contentsUnknown)
                          .build();
    auto actions = f.actions();
    // folder, previewing, asks?
    const struct {
        const char* folder;
        bool previewing;
        bool asks;
    } cases[] = {
        {"plain", true, true}, {"plain", false, false},   {"Tool.app", true, true},
        {"Tool.app", false, true}, {"unknown", true, true}, {"unknown", false, true},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the count below belongs to this action alone.
        f.consent->questions.clear();
        const int32_t node = nodeOf(*tree, f.at(c.folder));
        const ActionOutcome outcome = await([&](auto done) {
            if (c.previewing) actions->quickLook(node, tree, done);
            else actions->open(node, tree, done);
        });
        QCOMPARE(outcome, done);
        QCOMPARE(f.consent->questions.size(), size_t(c.asks ? 1 : 0));
        // A folder's download can't be given as one size, so the question has to go out with the
        // size empty.
        if (c.asks) QCOMPARE(f.consent->questions.front().size, std::optional<uint64_t>());
    }
}

// The links carry no cloud flag themselves, so the decision must come from their targets. A target
// outside the scan has no record in the tree: previewing it asks, opening it as a plain folder
// doesn't, and "Other.app" asks when opened because its name marks it as a package.
void ItemActionsTest::linksAreJudgedByWhatTheyPointAt() {
    Fixture f;
    ::mkdir(f.at("cloudy").c_str(), 0755);
    ::mkdir(f.at("local").c_str(), 0755);
    write(f.at("cloudy/far.bin"), "x");
    const std::string outsideApp = f.outside + "/Other.app";
    ::mkdir(outsideApp.c_str(), 0755);
    QCOMPARE(::symlink(f.at("cloudy").c_str(), f.at("toCloudy").c_str()), 0);
    QCOMPARE(::symlink(f.at("local").c_str(), f.at("toLocal").c_str()), 0);
    QCOMPARE(::symlink(f.outside.c_str(), f.at("toOutside").c_str()), 0);
    QCOMPARE(::symlink(outsideApp.c_str(), f.at("toPackage").c_str()), 0);
    const auto tree = DiskTree(f.root)
                          .add("cloudy")
                          .add("cloudy/far.bin", NodeFlags::cloudOnly)
                          .add("local")
                          .add("toCloudy")
                          .add("toLocal")
                          .add("toOutside")
                          .add("toPackage")
                          .build();
    auto actions = f.actions();
    const struct {
        const char* link;
        bool previewing;
        bool asks;
    } cases[] = {
        {"toCloudy", true, true},   {"toLocal", true, false},    {"toOutside", true, true},
        {"toOutside", false, false}, {"toPackage", false, true},
    };
    for (const auto& c : cases) {
        f.consent->questions.clear();
        const int32_t node = nodeOf(*tree, f.at(c.link));
        QCOMPARE(await([&](auto done) {
                     if (c.previewing) actions->quickLook(node, tree, done);
                     else actions->open(node, tree, done);
                 }),
                 done);
        QCOMPARE(f.consent->questions.size(), size_t(c.asks ? 1 : 0));
    }
    // What opens is where the link leads.
    f.workspace->opened.clear();
    QCOMPARE(await([&](auto done) { actions->open(nodeOf(*tree, f.at("toLocal")), tree, done); }), done);
    // The URL is the resolved path of "local" and not that of the link, hence realPath().
    QCOMPARE(f.workspace->opened, std::vector<QUrl>{fileUrlOfBytes(realPath(f.at("local")))});
}

// With no target to judge, the action can't know what would be read, so it asks without a size.
// After consent the link's own path is opened, as there is nothing to resolve it to.
void ItemActionsTest::danglingLinkAsksThenOpensItself() {
    Fixture f;
    QCOMPARE(::symlink((f.root + "/nowhere").c_str(), f.at("dangling").c_str()), 0);
    const auto tree = DiskTree(f.root).add("dangling").build();
    auto actions = f.actions();
    QCOMPARE(await([&](auto done) { actions->open(nodeOf(*tree, f.at("dangling")), tree, done); }), done);
    QCOMPARE(f.consent->questions.size(), size_t(1));
    QCOMPARE(f.consent->questions.front().size, std::optional<uint64_t>());
    QCOMPARE(f.workspace->opened, std::vector<QUrl>{fileUrlOfBytes(f.at("dangling"))});
}

// Each action has to compare the item with its record before acting, and tell an edited item from
// a deleted one.
void ItemActionsTest::itemsChangedOnDiskAreRefused() {
    Fixture f;
    ::mkdir(f.at("folder").c_str(), 0755);
    write(f.at("edited.txt"), "before");
    write(f.at("deleted.txt"), "here");
    const auto tree = DiskTree(f.root).add("folder").add("edited.txt").add("deleted.txt").build();
    // The new text has 17 bytes where the old one had 6, so the change shows in the size and the
    // test doesn't depend on how fine the file system's timestamps are.
    write(f.at("edited.txt"), "after, and longer");
    ::unlink(f.at("deleted.txt").c_str());
    auto actions = f.actions();
    for (const auto& [name, expected] : {std::pair{"edited.txt", changed}, std::pair{"deleted.txt", missing}}) {
        const int32_t node = nodeOf(*tree, f.at(name));
        QCOMPARE(await([&](auto done) { actions->showInFinder(node, *tree, done); }), expected);
        QCOMPARE(await([&](auto done) { actions->quickLook(node, tree, done); }), expected);
        QCOMPARE(await([&](auto done) { actions->open(node, tree, done); }), expected);
        QCOMPARE(actions->openInTerminal(node, *tree), expected);
        QCOMPARE(actions->excludeFromScans(node, *tree), expected);
        // The info panel has one flag for both cases, so it is set for the deleted file as well as
        // for the edited one.
        QVERIFY(actions->infoPanelModel(node, *tree).changedSinceScan);
    }
    // Refusing isn't enough by itself: none of the ten refused calls may have reached the desktop,
    // the preview or the list of exclusions.
    QVERIFY(f.workspace->opened.empty() && f.workspace->reveals.empty() && f.preview->shown.empty() && f.exclusions.empty());

    // The deleted file's facts: no creation date, and where its data is cannot be known.
    ItemActions::Callbacks callbacks = actions->callbacks();
    callbacks.residency = [](const std::string& path) { return Tarnwick::residencyOfPath(path); };
    ItemActions live(callbacks);
    const InfoPanelModel gone = live.infoPanelModel(nodeOf(*tree, f.at("deleted.txt")), *tree);
    QCOMPARE(gone.created, std::optional<InfoPanelModel::Date>());
    QCOMPARE(gone.cloud, Tarnwick::Residency::unknown);
    // The untouched folder is the counterexample: it isn't marked as changed, and its item count
    // is a known 0 and not an absent value.
    const InfoPanelModel folder = live.infoPanelModel(nodeOf(*tree, f.at("folder")), *tree);
    QVERIFY(!folder.changedSinceScan);
    QCOMPARE(folder.kind, QString("Folder"));
    QCOMPARE(folder.items, std::optional<uint32_t>(0));
    QCOMPARE(folder.cloud, Tarnwick::Residency::local);
}

// Consent can take any length of time, so the item has to be checked again after the answer. Both
// items are flagged cloud-only to make sure the question comes up.
void ItemActionsTest::changesWhileTheQuestionIsOpenAreCaught() {
    Fixture f;
    write(f.at("file.bin"), "old");
    ::mkdir(f.at("a").c_str(), 0755);
    ::mkdir(f.at("b").c_str(), 0755);
    QCOMPARE(::symlink(f.at("a").c_str(), f.at("link").c_str()), 0);
    const auto tree = DiskTree(f.root).add("file.bin", NodeFlags::cloudOnly).add("a").add("b").add("link", NodeFlags::cloudOnly).build();
    auto actions = f.actions();

    f.consent->whileOpen = [&] {
        ::unlink(f.at("file.bin").c_str());
        // "old" and "new" are both three bytes long, so the size can't reveal the swap; it has to
        // show in the file's identity or times.
        write(f.at("file.bin"), "new");
    };
    QCOMPARE(await([&](auto done) { actions->open(nodeOf(*tree, f.at("file.bin")), tree, done); }), changed);

    // The link itself is untouched, but it now leads elsewhere.
    f.consent->whileOpen = [&] {
        ::rmdir(f.at("a").c_str());
        ::rename(f.at("b").c_str(), f.at("a").c_str());
    };
    // The folder "b" was renamed to "a", so the link's text and target path are the same as before
    // while the folder it reaches is another one. The check must therefore cover the target too.
    QCOMPARE(await([&](auto done) { actions->quickLook(nodeOf(*tree, f.at("link")), tree, done); }), changed);
    QVERIFY(f.workspace->opened.empty() && f.preview->shown.empty());
}

void ItemActionsTest::subtreeWalkRunsOnThePool() {
    Fixture f;
    ::mkdir(f.at("plain").c_str(), 0755);
    write(f.at("plain/far.bin"), "x");
    const auto tree = DiskTree(f.root).add("plain").add("plain/far.bin", NodeFlags::cloudOnly).build();
    // The pool and the GUI executor are declared before the actions that use them, so they are
    // destroyed after them.
    ThreadPoolExecutor pool(ThreadPoolExecutor::Priority::userInitiated, 1);
    GuiExecutor gui;
    auto actions = f.actions(&pool, &gui);
    bool answered = false;
    actions->quickLook(nodeOf(*tree, f.at("plain")), tree, [&](ActionOutcome) { answered = true; });
    // Checked before any event is handled: an answer at this point would mean that the walk ran
    // inside the call and held up the window.
    QVERIFY(!answered); // the answer comes back through the event loop
    QTRY_VERIFY(answered);
    QCOMPARE(f.consent->questions.size(), size_t(1));
}

// A terminal opens for a folder; a file and a link get the same refusal, even though the link here
// leads to a folder. A failed launch and the lack of any terminal each have their own text.
void ItemActionsTest::terminalOutcomes() {
    Fixture f;
    // The byte 0xFF never occurs in valid UTF-8, so this name survives only if the path is handled
    // as bytes all the way.
    const std::string odd = "odd\xFF name";
    ::mkdir(f.at(odd).c_str(), 0755);
    write(f.at("file.txt"), "x");
    QCOMPARE(::symlink(f.at(odd).c_str(), f.at("link").c_str()), 0);
    const auto tree = DiskTree(f.root).add(odd).add("file.txt").add("link").build();
    auto actions = f.actions();
    QCOMPARE(actions->openInTerminal(nodeOf(*tree, f.at("file.txt")), *tree), ActionOutcome::failed(ItemActions::fileInTerminalText()));
    QCOMPARE(actions->openInTerminal(nodeOf(*tree, f.at("link")), *tree), ActionOutcome::failed(ItemActions::fileInTerminalText()));
    const int32_t folder = nodeOf(*tree, f.at(odd));
    QCOMPARE(actions->openInTerminal(folder, *tree), done);
    QCOMPARE(f.workspace->launches.size(), size_t(1));
    // The URL is turned back into bytes for the comparison, because a detour through QString could
    // replace the odd byte.
    QCOMPARE(bytesOfFileUrl(f.workspace->launches.front().urls.front()), f.at(odd));
    // The fake still has a terminal but its launch fails; the reset further down takes the
    // terminal away, which leads to the other text.
    f.workspace->launchStarts = false;
    QCOMPARE(actions->openInTerminal(folder, *tree), ActionOutcome::failed(ItemActions::terminalFailedText()));
    f.workspace->terminal.reset();
    QCOMPARE(actions->openInTerminal(folder, *tree), ActionOutcome::failed(ItemActions::noTerminalText()));
    QCOMPARE(ItemActions::noTerminalText(), QString("No terminal program was found."));
    ::unlink(f.at("link").c_str());
    ::rmdir(f.at(odd).c_str()); // a name that is not UTF-8 is beyond the temporary folder's own clean-up
}

void ItemActionsTest::excludingAsksAndChecksAgain() {
    Fixture f;
    ::mkdir(f.at("cache").c_str(), 0755);
    const auto tree = DiskTree(f.root).add("cache").build();
    auto actions = f.actions();
    const int32_t node = nodeOf(*tree, f.at("cache"));
    f.allowExclusion = false;
    // The refused call must add nothing; the comparison below, which finds a single entry after
    // the accepted call, proves that.
    QCOMPARE(actions->excludeFromScans(node, *tree), cancelled);
    f.allowExclusion = true;
    QCOMPARE(actions->excludeFromScans(node, *tree), done);
    QCOMPARE(f.exclusions, std::vector<std::string>{f.at("cache")});
    // The old folder is moved aside and a new one made under its name, so the path still exists
    // but belongs to another folder.
    f.whileExcludeIsAsked = [&] {
        ::rename(f.at("cache").c_str(), f.at("cache-old").c_str());
        ::mkdir(f.at("cache").c_str(), 0755);
    };
    QCOMPARE(actions->excludeFromScans(node, *tree), changed);
    // The count is still 1 from the accepted call, so the swapped folder wasn't added after the
    // yes.
    QCOMPARE(f.exclusions.size(), size_t(1));
}

void ItemActionsTest::revealThatNothingAnswersFails() {
    Fixture f;
    write(f.at("file.txt"), "x");
    const auto tree = DiskTree(f.root).add("file.txt").build();
    auto actions = f.actions();
    const int32_t node = nodeOf(*tree, f.at("file.txt"));
    // Without holdReveals the fake answers on its own, so this is the plain success.
    QCOMPARE(await([&](auto answer) { actions->showInFinder(node, *tree, answer); }), done);
    QCOMPARE(f.workspace->reveals.back(), QList<QUrl>{fileUrlOfBytes(f.at("file.txt"))});
    // The outcome waits for the file manager's answer, which comes after the call.
    f.workspace->holdReveals = true;
    for (const bool shown : {true, false}) {
        std::optional<ActionOutcome> outcome;
        actions->showInFinder(node, *tree, [&outcome](ActionOutcome answer) { outcome = answer; });
        // An outcome here would have been reported before the file manager had said whether it
        // could show the item.
        QVERIFY(!outcome.has_value());
        // The answer is passed on by hand: true becomes done, false becomes a failure with a text
        // for the person.
        f.workspace->heldReveals.back()(shown);
        QCOMPARE(outcome, shown ? std::optional(done) : std::optional(ActionOutcome::failed("No file manager could show this item.")));
    }
}

// The file is deleted after it was recorded, so an action that looked at the disk would answer
// missing. The offline outcome shows that this check comes first.
void ItemActionsTest::offlineScanTouchesNothing() {
    Fixture f;
    write(f.at("file.txt"), "x");
    const auto tree = DiskTree(f.root).add("file.txt").build();
    ::unlink(f.at("file.txt").c_str());
    f.offline = true;
    auto actions = f.actions();
    const int32_t node = nodeOf(*tree, f.at("file.txt"));
    QCOMPARE(await([&](auto answer) { actions->showInFinder(node, *tree, answer); }), offlineOutcome);
    QCOMPARE(await([&](auto done) { actions->open(node, tree, done); }), offlineOutcome);
    QCOMPARE(actions->openInTerminal(node, *tree), offlineOutcome);
    QCOMPARE(actions->excludeFromScans(node, *tree), offlineOutcome);
    const InfoPanelModel info = actions->infoPanelModel(node, *tree);
    // The panel doesn't claim a change it can't verify, although the file is in fact gone.
    QVERIFY(!info.changedSinceScan);
    QCOMPARE(info.created, std::optional<InfoPanelModel::Date>());
    // The fixture's residency callback would answer local for this path, so unknown shows that its
    // answer isn't used while offline.
    QCOMPARE(info.cloud, Tarnwick::Residency::unknown);
}

// The flags outrank the name: "report.pdf" is a folder or a link when flagged so, and a PDF
// document only without flags. An unknown extension and a missing one both fall back to "File".
void ItemActionsTest::kindTexts() {
    const struct {
        NodeFlags flags;
        const char* name;
        const char* kind;
    } cases[] = {
        {NodeFlags{NodeFlags::directory, NodeFlags::package}, "Tool.app", "Package"},
        {NodeFlags::directory, "report.pdf", "Folder"},
        {NodeFlags::symlink, "report.pdf", "Symbolic link"},
        {{}, "report.pdf", "PDF document"},
        {{}, "data.zzqq9", "File"},
        {{}, "no extension", "File"},
    };
    for (const auto& c : cases) QCOMPARE(ItemActions::kindText(c.flags, c.name), QString(c.kind));
}

// The provider is read from the path alone, so none of these paths has to exist. Under
// CloudStorage the name ends at the first hyphen, so "OneDrive-Personal" gives "OneDrive" and "-x"
// gives nothing, which becomes "the cloud". Folders in the home folder must match a whole
// component, so "Dropboxes" isn't Dropbox.
void ItemActionsTest::cloudProviderNames() {
    const std::string home = "/home/a";
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/a/Library/Mobile Documents/com~apple~CloudDocs/x", "iCloud Drive"},
        {"/home/a/Library/Mobile Documents", "the cloud"},
        {"/home/a/Library/CloudStorage/OneDrive-Personal/x", "OneDrive"},
        {"/home/a/Library/CloudStorage/Dropbox", "Dropbox"},
        {"/home/a/Library/CloudStorage/", "the cloud"},
        {"/home/a/Library/CloudStorage/-x/y", "the cloud"},
        {"/home/a/Library/Mobile Documents/x/Library/CloudStorage/Box/y", "iCloud Drive"},
        {"/home/a/Dropbox/x", "Dropbox"},
        {"/home/a/Nextcloud", "Nextcloud"},
        {"/home/a/Dropboxes/x", "the cloud"},
        {"/srv/data/x", "the cloud"},
    };
    for (const auto& c : cases) QCOMPARE(cloudProviderName(c.path, home), QString(c.name));
}

// An empty size turns into "an unknown amount", and a known one is given as an upper limit. The
// last argument picks the units: 2,000,000 bytes are 2 MB, while 2 x 1024 x 1024 = 2,097,152 bytes
// are 2 MiB.
void ItemActionsTest::consentTexts() {
    QCOMPARE(CloudConsentAlert::title(), QString("Open this cloud item?"));
    QCOMPARE(CloudConsentAlert::informativeText(std::nullopt, "the cloud", false),
             QString("This may download an unknown amount from the cloud."));
    QCOMPARE(CloudConsentAlert::informativeText(2'000'000, "Dropbox", false), QString("This may download up to 2 MB from Dropbox."));
    QCOMPARE(CloudConsentAlert::informativeText(2 * 1024 * 1024, "Dropbox", true),
             QString("This may download up to 2 MiB from Dropbox."));
}

void ItemActionsTest::previewReadsOnlyWhatItShould() {
    QTemporaryDir temp;
    const std::string base = temp.path().toStdString();
    // The file has 100,001 bytes and the invalid one is the last, far beyond the part that is
    // read, so it mustn't stop the file from counting as text.
    write(base + "/long.txt", std::string(100'000, 'a') + "\xFF");
    const PreviewContent text = PreviewContent::load(base + "/long.txt");
    QCOMPARE(text.kind, PreviewContent::Kind::text);
    // Each "a" is one byte and one character, so 64 KiB of input gives 65,536 characters.
    QCOMPARE(text.text.size(), qsizetype(64 * 1024));

    QCOMPARE(::mkfifo((base + "/pipe").c_str(), 0600), 0);
    const PreviewContent pipe = PreviewContent::load(base + "/pipe"); // never opened, so never waits
    QCOMPARE(pipe.kind, PreviewContent::Kind::facts);
    QCOMPARE(pipe.name, QString("pipe"));

    QImage small(40, 20, QImage::Format_RGB32);
    small.fill(Qt::red);
    QVERIFY(small.save(QString::fromStdString(base + "/small.png")));
    const PreviewContent picture = PreviewContent::load(base + "/small.png");
    QCOMPARE(picture.kind, PreviewContent::Kind::image);
    // A picture this small has to keep its own size and not be scaled up.
    QCOMPARE(picture.image.size(), QSize(40, 20));

    // A header that claims 100,000 × 100,000 pixels is never decoded.
    QByteArray png;
    {
        QFile file(QString::fromStdString(base + "/small.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    // PNG stores its numbers with the highest byte first: 100,000 is 0x000186A0 and is written as
    // 00 01 86 A0.
    const auto putBigEndian = [&](int offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) png[offset + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    // The width starts at byte 16, after the 8-byte signature and the 4-byte length and 4-byte
    // type of the header chunk; the height follows at byte 20.
    putBigEndian(16, 100'000);
    putBigEndian(20, 100'000);
    write(base + "/huge.png", png.toStdString());
    // At four bytes a pixel the claimed picture would need 40 GB of memory, though the file itself
    // is tiny. The preview falls back to facts, with the size of the file on disk.
    const PreviewContent huge = PreviewContent::load(base + "/huge.png");
    QCOMPARE(huge.kind, PreviewContent::Kind::facts);
    QCOMPARE(huge.size, uint64_t(png.size()));
}

// The preview's size is in the units every other size is, read anew for each item shown.
void ItemActionsTest::previewSizeFollowsTheUnitSetting() {
    QTemporaryDir temp;
    const std::string file = temp.path().toStdString() + "/data.zzqq9";
    // 2,621,440 is 2.5 x 1,048,576, so it reads as 2.5 MiB in binary units and rounds to 2.6 MB in
    // decimal ones.
    write(file, std::string(2'621'440, 'x'));
    bool binary = false;
    SystemQuickLook preview(nullptr, nullptr, nullptr, [&binary] { return binary; });
    const struct {
        bool binary;
        const char* size;
    } cases[] = {{true, "2.5 MiB"}, {false, "2.6 MB"}, {true, "2.5 MiB"}};
    // The same preview object goes from binary to decimal and back, so a unit remembered from an
    // earlier show() would give a wrong text.
    for (const auto& c : cases) {
        binary = c.binary;
        preview.show(fileUrlOfBytes(file));
        QCOMPARE(factsText(preview), QString("data.zzqq9\nFile\n") + c.size);
    }
    // Without the setting to read, as in a preview made for a test: decimal units.
    SystemQuickLook unset;
    unset.show(fileUrlOfBytes(file));
    QCOMPARE(factsText(unset), QString("data.zzqq9\nFile\n2.6 MB"));
}

// Shows a picture, a text and an unknown file one after the other in one window, so each must
// bring its own page to the front.
void ItemActionsTest::previewWindowShowsEachKind() {
    QTemporaryDir temp;
    const std::string base = temp.path().toStdString();
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QVERIFY(picture.save(QString::fromStdString(base + "/picture.png")));
    write(base + "/notes.txt", "First line\nSecond line, with a bad byte: \xFF\n");
    write(base + "/data.zzqq9", "0123456789");
    const auto workspace = std::make_shared<FakeWorkspace>();
    SystemQuickLook preview(nullptr, nullptr, workspace);
    // With SONDREL_LOOK set, each page is also written there as a picture to look at.
    const QString look = qEnvironmentVariable("SONDREL_LOOK");
    // An empty page name stands for the facts page, which is recognised by the label it contains
    // instead of by its own object name.
    const struct {
        const char* file;
        const char* page;
        const char* picture;
    } cases[] = {{"picture.png", "previewImage", "previewImage"}, {"notes.txt", "previewText", "previewText"}, {"data.zzqq9", "", "previewFacts"}};
    for (const auto& c : cases) {
        preview.show(fileUrlOfBytes(base + "/" + c.file));
        QDialog* dialog = preview.dialog();
        QVERIFY(dialog && dialog->isVisible());
        auto* pages = dialog->findChild<QStackedWidget*>();
        if (*c.page) QCOMPARE(pages->currentWidget()->objectName(), QString(c.page));
        else QVERIFY(pages->currentWidget()->findChild<QLabel*>("previewFacts"));
        if (!look.isEmpty()) dialog->grab().save(look + "/" + c.picture + ".png");
    }
    // The window still shows the last file of the loop, and that is the one the open button has to
    // hand to the workspace.
    QCOMPARE(factsText(preview), QString("data.zzqq9\nFile\n10 bytes"));
    preview.dialog()->findChild<QPushButton*>("previewOpen")->click();
    QCOMPARE(workspace->opened, std::vector<QUrl>{fileUrlOfBytes(base + "/data.zzqq9")});

    // The consent question, as the user sees it.
    CloudConsentAlert alert([] { return false; });
    std::optional<bool> answer;
    alert.confirm(1'500'000, "Dropbox", [&](bool yes) { answer = yes; });
    QMessageBox* box = nullptr;
    // The box may appear after confirm() returns, so the lookup is repeated while events are
    // handled. It is sought as the active modal window and, failing that, by its object name.
    QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) ||
                (box = [] {
                     for (QWidget* widget : QApplication::topLevelWidgets())
                         if (widget->objectName() == "cloudConsent" && widget->isVisible()) return qobject_cast<QMessageBox*>(widget);
                     // The cast gives both return statements of the lambda the same type, which
                     // its deduced return type needs.
                     return static_cast<QMessageBox*>(nullptr);
                 }()));
    QCOMPARE(box->informativeText(), QString("This may download up to 1.5 MB from Dropbox."));
    if (!look.isEmpty()) box->grab().save(look + "/cloudConsent.png");
    // Closing the box with Escape must count as a no, so nothing is downloaded without a clear
    // yes.
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, false);
}
