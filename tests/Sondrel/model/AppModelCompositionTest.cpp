/*
 * Checks how the application model is put together from replaceable makers, and two helpers that
 * read folder names and mounted volumes. RecordingParts supplies fakes that write to one shared
 * call log, so a test can compare the whole order of composition. Its executors run nothing until
 * told, which lets a test look at the model before, between and after the steps of background
 * work. Tests declare the recording before the model, because the model keeps pointers into it.
 */
#include "Sondrel/model/AppModelCompositionTest.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/base/ModelCallbacks.h"
#include "Sondrel/model/ModelFixture.h"
#include "Sondrel/model/ModelParts.h"
#include "Sondrel/model/base/VolumeCapacity.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/tray/ItemActions.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/support/samples/SampleTrees.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// Makers that record the order they are called in; `settings` is what "settings.v1" holds.
struct RecordingParts {
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    // The log is shared through a pointer: the makers and the fakes append to the same list, which
    // keeps their entries in one sequence.
    CallLog calls = makeCallLog();
    FakeDiagnosticsLog log;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    // Read when the scanStore maker is called, so a test can set it after construction.
    bool storeFails = false;
    ModelParts parts;

    // The settings are saved first, so a model made from these parts finds them in the store. The
    // makers capture this object, which must therefore stay where it is while the parts are in
    // use.
    explicit RecordingParts(AppSettings settings = {}) {
        settings.save(*defaults);
        auto record = [calls = calls](std::string name) { calls->push_back(std::move(name)); };
        parts.settingsStore = [this, record] {
            record("settingsStore");
            return defaults;
        };
        parts.diagnostics = [this, record] {
            record("diagnostics");
            return &log;
        };
        parts.photos = [this, record](AppModel* model) {
            record("photos");
            return std::make_shared<FakePhotosCoordinator>(model, calls);
        };
        parts.updater = [this, record] {
            record("updater");
            // The fake gets the log too. No maker records "updater.off" or "photos.start"; such
            // entries come from the fakes themselves.
            return std::make_shared<FakeUpdaterController>(calls);
        };
        parts.firstVolumes = [record] {
            record("firstVolumes");
            return Tarnwick::SampleTrees::volumes();
        };
        parts.volumeSource = [] { return std::vector<Tarnwick::VolumeInfo>(); };
        parts.folderPicker = [] { return std::optional<QUrl>(); };
        // The return type is spelled out because the branches return different types, nullptr
        // among them.
        parts.scanStore = [this, record]() -> std::shared_ptr<const Tarnwick::ScanStore> {
            record("scanStore");
            if (storeFails) return nullptr;
            // The lookup answers XDG_DATA_HOME with the temporary directory and treats other names
            // as unset, so the process environment plays no part in where the store goes.
            const Tarnwick::AppDirectories folders(Tarnwick::XdgEnvironment(
                [this](std::string_view name) -> std::optional<std::string> {
                    if (name == "XDG_DATA_HOME") return data.path().toStdString();
                    return std::nullopt;
                },
                data.path().toStdString()));
            auto store = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", 10, folders,
                                                     Tarnwick::SystemLog::standardError("Tarnwick", "ScanStore"));
            // A store that could not be created gives null, the same result as storeFails.
            return store ? std::make_shared<const Tarnwick::ScanStore>(std::move(*store)) : nullptr;
        };
        parts.lister = [record] {
            record("lister");
            return std::shared_ptr<const Tarnwick::DirectoryLister>();
        };
        parts.scanEnvironment = [record](std::shared_ptr<const Tarnwick::DirectoryLister>) {
            record("scanEnvironment");
            return ScanEnvironment{};
        };
        parts.scanner = [this, record](AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store, ScanEnvironment) {
            record("scanner");
            return std::make_shared<FakeScanCoordinator>(*model, std::move(store), calls);
        };
        parts.insightsEnvironment = [record] {
            record("insightsEnvironment");
            return InsightsEnvironment{};
        };
        parts.insights = [this, record](AppModel* model, InsightsEnvironment) {
            record("insights");
            return std::make_shared<FakeInsightsCoordinator>(model, calls);
        };
        parts.lastOpenedCache = [record](AppModel* model) {
            record("lastOpenedCache");
            // Takes the executors from the model rather than from this struct, so the model must
            // already have them when this maker is called.
            return std::make_shared<LastOpenedCache>(nullptr, model->utilityExecutor(), model->guiExecutor());
        };
        parts.itemActions = [record](AppModel*) {
            record("itemActions");
            return std::make_shared<ItemActions>(ItemActions::Callbacks{});
        };
        // These are pointers to the members above; queued work waits until a test runs the
        // executor concerned.
        parts.executors = {&gui, &userInitiated, &utility};
    }

    QTemporaryDir data;
};

// The expected log when photos are switched off. "firstVolumes" is absent because that maker runs
// later, from the utility executor, and not during composition.
const std::vector<std::string> composedInOrder{
    "settingsStore", "diagnostics", "photos",   "updater", "updater.off", "scanStore", "lister", "scanEnvironment",
    "scanner",       "insightsEnvironment",     "insights", "lastOpenedCache", "itemActions"};

} // namespace

void AppModelCompositionTest::aNewModelStartsEmpty() {
    // No settings store and no executors: the model must be usable for reading its state even so.
    AppModel model(nullptr, AppModel::Executors{});
    QCOMPARE(model.destination(), Destination::overview());
    QVERIFY(!model.activeRoot());
    QVERIFY(model.scans().empty());
    QVERIFY(!model.scanProblem());
    QVERIFY(!model.actionProblem());
    QVERIFY(!model.scanner());
    QVERIFY(!model.insights());
    QVERIFY(!model.photos());
    QVERIFY(!model.scanStore);
    QVERIFY(!model.isLoadingSavedScans());
    QCOMPARE(model.settings(), AppSettings{});
    QCOMPARE(model.settingsTab(), SettingsTab::general);
    QCOMPARE(model.duplicateSort(), DuplicateSort::spaceFreed);
    QCOMPARE(model.largestLeftOut(), LeftOut{});
    QCOMPARE(model.exploreModelsMade(), int64_t(0));
    QCOMPARE(model.paletteNames(), Tarnwick::NameSearchResults{});
    // Without a log of its own the model points to the shared disabled one, so the pointer is not
    // null.
    QVERIFY(model.diagnostics == &DiagnosticsLog::disabled());
    QVERIFY(model.reviewTray().duplicateGroups().empty());
    QVERIFY(!model.folderPicker());
    // The three request counters are added up so that one comparison covers them.
    QCOMPARE(model.openRequest + model.openingRequest + model.listRequest, uint64_t(0));
}

void AppModelCompositionTest::storedSettingsThatDoNotReadGiveTheDefaults() {
    // In turn: bytes that are not JSON, a number where a bool belongs, valid JSON held as text
    // instead of bytes, and an array instead of an object.
    const std::vector<QVariant> stored{QByteArray("not json"), QByteArray(R"({"useBinaryUnits": 1})"),
                                       QString("{}"), QByteArray(R"([true])")};
    for (const QVariant& value : stored) {
        auto defaults = std::make_shared<MemoryDefaultsStore>();
        defaults->setValue(AppSettings::storageKey, value);
        AppModel model(defaults, AppModel::Executors{});
        QCOMPARE(model.settings(), AppSettings{});
        QCOMPARE(defaults->value(AppSettings::storageKey), value); // nothing written back
    }
}

void AppModelCompositionTest::makeLiveComposesInOrder() {
    // Both settings are tried because the stored includePhotos value decides whether the photos
    // part is started during composition.
    for (const bool includePhotos : {false, true}) {
        AppSettings settings;
        settings.includePhotos = includePhotos;
        RecordingParts recording(settings);
        auto model = AppModel::makeLive(recording.parts);

        std::vector<std::string> expected = composedInOrder;
        // Index 3 is just after "photos" and before "updater": the photos part is started before
        // the next part is made.
        if (includePhotos) expected.insert(expected.begin() + 3, "photos.start");
        QCOMPARE(*recording.calls, expected);
        QVERIFY(model->diagnostics == &recording.log);
        QVERIFY(model->photos());
        QVERIFY(model->updater);
        QVERIFY(model->scanner());
        QVERIFY(model->insights());
        QVERIFY(model->scanStore);
        // The scanner must hold the very store the model holds, not a second one.
        QVERIFY(model->scanner()->store() == model->scanStore);
        // No executor has run yet, so the loading of saved scans is still pending.
        QVERIFY(model->isLoadingSavedScans());
        QVERIFY(model->lastOpenedCache);
        QVERIFY(model->itemActions);
        QCOMPARE(model->settings(), settings);
    }
}

void AppModelCompositionTest::theFirstVolumeListArrivesFromTheUtilityExecutor() {
    RecordingParts recording;
    auto model = AppModel::makeLive(recording.parts);
    QVERIFY(model->volumes().empty());
    // Composition queues a single utility task, the one that reads the volumes. Its result then
    // goes through the GUI executor, so the list needs both queues to run before it shows.
    QCOMPARE(recording.utility.count(), size_t(1));
    recording.utility.runAll();
    QVERIFY(model->volumes().empty()); // applied on the GUI thread
    recording.gui.runAll();
    QCOMPARE(model->volumes(), Tarnwick::SampleTrees::volumes());

    // A list that arrives after quitting began is dropped.
    RecordingParts late;
    auto quitting = AppModel::makeLive(late.parts);
    late.utility.runAll();
    // Quitting begins between the two steps: the list has been read and waits in the GUI queue,
    // and running that queue must leave the model unchanged.
    quitting->prepareToQuit();
    late.gui.runAll();
    QVERIFY(quitting->volumes().empty());
}

void AppModelCompositionTest::withoutAStoreNothingIsSavedOrListed() {
    RecordingParts recording;
    // The maker now returns null. The scanner is still made, only without a store, and there are
    // no saved scans to load.
    recording.storeFails = true;
    auto model = AppModel::makeLive(recording.parts);
    QVERIFY(!model->scanStore);
    QVERIFY(!model->isLoadingSavedScans());
    QVERIFY(model->scanner());
    QVERIFY(!model->scanner()->store());
}

void AppModelCompositionTest::makeStandaloneLeavesTheUserSettingsAlone() {
    RecordingParts recording;
    // A standalone model takes neither settings store, photos, updater nor folder picker from the
    // parts, even though the parts offer makers for them.
    auto model = AppModel::makeStandalone(nullptr, recording.parts);
    QVERIFY(!model->store());
    // This differs from the default settings, where onboardingCompleted is false.
    QVERIFY(model->settings().onboardingCompleted);
    QVERIFY(!model->isLoadingSavedScans());
    QVERIFY(!model->photos());
    QVERIFY(!model->updater);
    QVERIFY(model->diagnostics == &DiagnosticsLog::disabled());
    QVERIFY(!model->folderPicker());
    const std::vector<std::string> expected{"lister",   "scanEnvironment", "scanner",    "insightsEnvironment",
                                            "insights", "lastOpenedCache", "itemActions"};
    QCOMPARE(*recording.calls, expected); // neither the user's settings store nor the shared log

    // Calls the maker directly to get a real store. Passing it in is what turns on the loading of
    // saved scans.
    auto store = recording.parts.scanStore();
    auto withStore = AppModel::makeStandalone(store, recording.parts);
    QVERIFY(withStore->isLoadingSavedScans());
    QVERIFY(withStore->scanStore == store);
}

void AppModelCompositionTest::theBinsNamesAreReadWithoutFollowingAnything() {
    QTemporaryDir bin;
    // QTemporaryDir cannot remove a name that is not text; std::filesystem takes its bytes.
    const auto removeBin = qScopeGuard([&] { std::filesystem::remove_all(bin.path().toStdString()); });
    // The second name holds the byte 0xff, which is not valid UTF-8; names must come back as the
    // bytes on disk. The third checks that hidden names are listed.
    for (const char* name : {"a.txt", "b\xff", ".hidden"}) {
        const int descriptor = ::open((bin.path().toStdString() + "/" + name).c_str(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(descriptor >= 0);
        ::close(descriptor);
    }
    QVERIFY(::mkdir((bin.path().toStdString() + "/folder").c_str(), 0700) == 0);
    QCOMPARE(ModelCallbacks::namesIn(bin.path().toStdString()),
             (std::set<std::string>{"a.txt", "b\xff", ".hidden", "folder"}));
    // A path that is a file and a path that does not exist both give an empty set rather than an
    // error.
    QCOMPARE(ModelCallbacks::namesIn(bin.path().toStdString() + "/a.txt"), std::set<std::string>{});
    QCOMPARE(ModelCallbacks::namesIn("/nonexistent-bin-folder"), std::set<std::string>{});
}

void AppModelCompositionTest::networkMountsKeepTheirPlaceButNotTheirCapacity() {
    // Each source is replaced by a function with fixed answers, so the result does not depend on
    // the machine's own mounts.
    Tarnwick::VolumeCatalog::Sources sources;
    sources.mounts = [] {
        std::vector<Tarnwick::MountInfoEntry> mounts(2);
        mounts[0].mountPoint = "/";
        mounts[0].fsType = "ext4";
        mounts[0].source = "/dev/sda1";
        mounts[0].root = "/";
        mounts[0].major = 8;
        mounts[0].minor = 1;
        mounts[0].mountID = 1;
        // The second entry is an NFS share mounted below the root entry, as parentID 1 tells.
        mounts[1].mountPoint = "/net/share";
        mounts[1].fsType = "nfs4";
        mounts[1].source = "server:/share";
        mounts[1].root = "/";
        mounts[1].minor = 50;
        mounts[1].mountID = 2;
        mounts[1].parentID = 1;
        return mounts;
    };
    std::vector<std::string> asked;
    sources.capacity = [&asked](const std::string& path) {
        // Noting each path asked for shows which mounts are queried, not just what is reported
        // about them.
        asked.push_back(path);
        return std::optional<Tarnwick::VolumeCatalog::Capacity>({100, 40});
    };
    sources.uuid = [](const Tarnwick::MountInfoEntry&) { return std::optional<std::string>(); };
    sources.label = [](const Tarnwick::MountInfoEntry&) { return std::optional<std::string>(); };
    sources.isInternal = [](const Tarnwick::MountInfoEntry&) { return true; };

    const auto volumes = ModelCallbacks::mountedVolumesSkippingNetworkCapacity(sources);
    // Only "/" may be asked. A capacity call on a network mount can block while its server does
    // not answer.
    QCOMPARE(asked, std::vector<std::string>{"/"});
    QCOMPARE(volumes.size(), size_t(2));
    QCOMPARE(volumes[1].path, std::string("/net/share"));
    QVERIFY(volumes[1].isNetwork);
    // The share stays in the list with a total of 0, which capacityKnown tells apart from a
    // measured size; the local volume keeps the 100 it was given.
    QCOMPARE(volumes[1].total, uint64_t(0));
    QVERIFY(!capacityKnown(volumes[1]));
    QCOMPARE(volumes[0].total, uint64_t(100));
    QVERIFY(capacityKnown(volumes[0]));
}
