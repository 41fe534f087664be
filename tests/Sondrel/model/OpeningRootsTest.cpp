/*
 * Checks how URLs given to the model, by opening or through the folder chooser, turn into scan
 * roots, and when a scan is asked for or refused. Places lays real files, folders and links on
 * disk, OpeningFixture adds a fake scan coordinator, and the tests read what it was asked to scan
 * from its requested list. Opening answers with a bool, whereas choosing a folder leaves an
 * actionProblem with a message when it is refused.
 */
#include "Sondrel/model/OpeningRootsTest.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Sondrel/model/ModelFixture.h"
#include "Sondrel/model/ScanRootPaths.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Tarnwick::ScanRoot;

namespace {

Tarnwick::VolumeInfo volume(std::string id, std::string path, bool startup = false) {
    Tarnwick::VolumeInfo info;
    info.id = std::move(id);
    info.path = std::move(path);
    info.isStartup = startup;
    return info;
}

QUrl url(const std::string& path) { return ScanRootPaths::fileUrl(path); }

// A folder tree for the cases: a folder, a file, a link to the folder, a link loop.
struct Places {
    QTemporaryDir temporary;
    // Canonical because the temporary directory may itself lie behind a link; the model reports
    // resolved paths, and the expected roots must match them. Members are initialised in the order
    // declared, so temporary must come first, and base before the paths built on it.
    std::string base = std::filesystem::canonical(temporary.path().toStdString()).string();
    std::string folder = base + "/Backup SSD";
    std::string sub = folder + "/photos";
    std::string file = base + "/notes.txt";
    std::string link = base + "/to-folder";
    std::string loop = base + "/loop";

    // The folder must be made before the one inside it. The last link points at itself, so
    // following it cannot end.
    Places() {
        ::mkdir(folder.c_str(), 0700);
        ::mkdir(sub.c_str(), 0700);
        ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
        ::symlink(folder.c_str(), link.c_str());
        ::symlink(loop.c_str(), loop.c_str());
    }
};

struct OpeningFixture : ModelFixture {
    std::shared_ptr<FakeScanCoordinator> scanner = std::make_shared<FakeScanCoordinator>(*model, nullptr, calls);
    // Onboarding counts as completed from the start; otherwise opening a folder would complete it
    // as well and mix that flow into these cases.
    OpeningFixture() {
        model->setScanner(scanner);
        model->changeSettings([](AppSettings& s) { s.onboardingCompleted = true; });
    }
};

} // namespace

// A URL becomes a volume root only if its path, with links followed and a trailing slash dropped,
// is a listed volume's path. So the link to "Backup SSD" gives the volume "ssd", while the photos
// folder inside it stays a plain folder root. The path of the startup volume gives startupDisk(),
// just as "/" does. Files, missing paths, endless links and web addresses give no root.
void OpeningRootsTest::urlsBecomeRootsByWhatTheyLeadTo() {
    Places places;
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    model.setVolumes({volume("ssd", places.folder), volume("sys", places.base + "/startup-here", true)});
    ::mkdir((places.base + "/startup-here").c_str(), 0700);
    struct Case {
        QUrl url;
        std::optional<ScanRoot> root;
    };
    const std::vector<Case> cases{
        {url("/"), ScanRoot::startupDisk()},
        {url("//"), ScanRoot::startupDisk()},
        {url(places.folder + "/"), ScanRoot::volume(places.folder, "ssd")},
        {url(places.sub), ScanRoot::folder(places.sub)},
        {url(places.link), ScanRoot::volume(places.folder, "ssd")},
        {url(places.base + "/startup-here"), ScanRoot::startupDisk()},
        {url(places.file), std::nullopt},
        {url(places.base + "/missing"), std::nullopt},
        {url(places.loop), std::nullopt},
        {QUrl(QStringLiteral("https://example.org/folder")), std::nullopt},
        {QUrl(), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto root = model.scanRoot(c.url);
        QVERIFY2(root == c.root, qPrintable(c.url.toString() + " " + QString::fromStdString(root ? root->identityKey() : "none")));
    }
}

void OpeningRootsTest::theFirstFolderOfOpenedItemsIsScanned() {
    Places places;
    struct Case {
        const char* name;
        std::vector<QUrl> urls;
        std::vector<ScanRoot> requested;
    };
    // Items that lead to no folder are passed over and the first one that does is scanned, so two
    // folders still give a single request.
    const std::vector<Case> cases{
        {"a file, then a folder", {url(places.file), url(places.sub)}, {ScanRoot::folder(places.sub)}},
        {"two folders", {url(places.sub), url(places.folder)}, {ScanRoot::folder(places.sub)}},
        {"only files", {url(places.file), url(places.base + "/missing")}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        OpeningFixture fixture;
        QVERIFY2(fixture.model->open(c.urls) == !c.requested.empty(), c.name);
        QVERIFY2(fixture.scanner->requested == c.requested, c.name);
    }
}

// Without a coordinator, or during a full scan, open returns false; in the second case the
// coordinator is not even asked.
void OpeningRootsTest::openingIsRefusedWhileScanningCannotStart() {
    Places places;
    {
        ModelFixture withoutScanner;
        QVERIFY(!withoutScanner.model->open({url(places.sub)}));
    }
    OpeningFixture running;
    running.scanner->setRunning(ScanRoot::startupDisk());
    QVERIFY(!running.model->open({url(places.sub)}));
    QVERIFY(running.scanner->requested.empty());

    // A folder rescan alone does not stop opened items from being passed on.
    OpeningFixture rescanning;
    rescanning.scanner->setRescanning(places.folder);
    QVERIFY(rescanning.model->open({url(places.sub)}));
    QCOMPARE(rescanning.scanner->requested.size(), size_t(1));
    QVERIFY(!rescanning.model->actionProblem());
}

// Uses ModelFixture and not OpeningFixture, which would start with onboarding already completed
// and leave nothing to see.
void OpeningRootsTest::openingAFolderEndsTheFirstRunFlow() {
    Places places;
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    auto scanner = std::make_shared<FakeScanCoordinator>(model, nullptr, fixture.calls);
    model.setScanner(scanner);
    model.setWelcomeRequested(true);
    QVERIFY(model.open({url(places.sub)}));
    QVERIFY(model.settings().onboardingCompleted);
    QVERIFY(AppSettings::load(fixture.defaults.get()).onboardingCompleted);
    QVERIFY(!model.welcomeRequested());
    QCOMPARE(scanner->requested.size(), size_t(1));
}

// Choosing is stricter than opening: a folder rescan refuses it too, with the same message as a
// full scan. A refusal keeps the chosen path in the problem, logs one line and asks for no scan.
void OpeningRootsTest::choosingAFolderExplainsEveryRefusal() {
    Places places;
    const QString running = QStringLiteral("A scan is already running. Choose the folder again when it has finished.");
    const QString cannot = QStringLiteral("That folder can't be scanned.");
    struct Case {
        const char* name;
        std::string chosen;
        std::function<void(FakeScanCoordinator&)> state;
        std::optional<QString> message; // none: scanned
    };
    const std::vector<Case> cases{
        {"a folder", places.sub, [](FakeScanCoordinator&) {}, std::nullopt},
        {"a file", places.file, [](FakeScanCoordinator&) {}, cannot},
        {"a full scan runs", places.sub, [](FakeScanCoordinator& s) { s.setRunning(ScanRoot::startupDisk()); }, running},
        {"a folder rescan runs", places.sub, [&](FakeScanCoordinator& s) { s.setRescanning(places.folder); }, running},
    };
    for (const Case& c : cases) {
        OpeningFixture fixture;
        c.state(*fixture.scanner);
        // Stands in for the dialog. It captures the case by reference, which holds because the
        // picker is used within this pass of the loop.
        fixture.model->folderPicker = [&] { return std::optional(url(c.chosen)); };
        fixture.model->chooseFolderToScan();
        const auto& problem = fixture.model->actionProblem();
        QVERIFY2(problem.has_value() == c.message.has_value(), c.name);
        if (c.message) {
            QCOMPARE(problem->message, c.message);
            QCOMPARE(problem->paths, std::vector<std::string>{c.chosen});
            QVERIFY(!problem->rescanPath);
            QCOMPARE(problem->state, EmptyStateKind(EmptyStateKind::Case::itemChanged));
            QVERIFY2(fixture.scanner->requested.empty(), c.name);
            QCOMPARE(fixture.log.lines.size(), size_t(1));
        } else {
            QCOMPARE(fixture.scanner->requested, std::vector<ScanRoot>{ScanRoot::folder(c.chosen)});
        }
    }
    // Cancelling the chooser changes nothing and reports nothing.
    OpeningFixture cancelled;
    cancelled.model->folderPicker = [] { return std::optional<QUrl>(); };
    cancelled.model->chooseFolderToScan();
    QVERIFY(!cancelled.model->actionProblem());
    QVERIFY(cancelled.scanner->requested.empty());

    // Without a scan coordinator every folder "can't be scanned".
    ModelFixture without;
    without.model->folderPicker = [&] { return std::optional(url(places.sub)); };
    without.model->chooseFolderToScan();
    QCOMPARE(without.model->actionProblem()->message, std::optional(cannot));
}

void OpeningRootsTest::aNameThatIsNotUtf8KeepsItsBytes() {
    Places places;
    // Neither byte is valid UTF-8 where it stands: \xe9 would need continuation bytes after it,
    // and \xff never occurs in UTF-8.
    const std::string odd = places.base + "/Caf\xe9 \xff";
    QVERIFY(::mkdir(odd.c_str(), 0700) == 0);
    // QTemporaryDir cannot remove a name that is not text; std::filesystem takes its bytes.
    const auto removeOdd = qScopeGuard([&] { std::filesystem::remove_all(odd); });
    // Encoded by hand, byte for byte: \xe9 becomes %E9, the space %20 and \xff %FF. A QString
    // holds Unicode text and could not carry the two odd bytes as they are.
    const QUrl dropped = QUrl::fromEncoded(QByteArray("file://") + QByteArray::fromStdString(places.base).toPercentEncoding("/") +
                                           "/Caf%E9%20%FF");
    QCOMPARE(ScanRootPaths::pathBytes(dropped), std::optional(odd));
    OpeningFixture fixture;
    QVERIFY(fixture.model->open({dropped}));
    QCOMPARE(fixture.scanner->requested, std::vector<ScanRoot>{ScanRoot::folder(odd)});
}
