#include "Sondrel/shell/WindowActionsTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QAction>
#include <QTreeWidget>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/RegistryMenuCommands.h"
#include "Sondrel/commands/view/CommandPalette.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/fakes/FakeCoordinators.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/base/ModelCallbacks.h"
#include "Sondrel/model/base/NetworkCapacityProbe.h"
#include "Sondrel/model/base/VolumeCapacity.h"
#include "Sondrel/shell/MainWindow.h"
#include "Sondrel/shell/SidebarSection.h"
#include "Sondrel/shell/SidebarView.h"
#include "Sondrel/onboarding/view/OnboardingFlow.h"
#include "Sondrel/onboarding/view/OptionSwitch.h"
#include "Sondrel/onboarding/UpdaterBridge.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/shell/AppMenuBar.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/LaunchScreen.h"
#include "Sondrel/shell/SettingsWindow.h"
#include "Sondrel/shell/WindowOverlays.h"
#include "Sondrel/onboarding/view/SettingsView.h"
#include "Tarnwick/scan/FolderHandle.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/scanning/UnreadableBannerModel.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/LiveWindow.h"
#include "Sondrel/views/view/TreemapView.h"
#include "Tarnwick/model/ScanTree.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

template <typename Widget>
Widget* visibleChild(QWidget& window, const QString& name) {
    for (Widget* widget : window.findChildren<Widget*>(name))
        if (widget->isVisible()) return widget;
    return nullptr;
}

// Lists through the system's lister but refuses one folder, as a folder the user may not read is.
class RefusingLister final : public Tarnwick::DirectoryLister {
public:
    RefusingLister(std::shared_ptr<const Tarnwick::DirectoryLister> inner, std::shared_ptr<const std::string> refused)
        : inner_(std::move(inner)), refused_(std::move(refused)) {}

    Tarnwick::Listing list(const std::string& path, Tarnwick::FinalLink finalLink) const override {
        if (path == *refused_) return std::unexpected(Tarnwick::ListingError::permissionDenied());
        return inner_->list(path, finalLink);
    }
    std::expected<void, Tarnwick::ListingError> listAt(const Tarnwick::FolderLocation& folder,
                                                       Tarnwick::ListedEntries& into,
                                                       std::shared_ptr<const Tarnwick::FolderHandle>* opened) const override {
        if (folder.path == *refused_) {
            into.clear();
            return std::unexpected(Tarnwick::ListingError::permissionDenied());
        }
        return inner_->listAt(folder, into, opened);
    }

private:
    std::shared_ptr<const Tarnwick::DirectoryLister> inner_;
    std::shared_ptr<const std::string> refused_;
};

// The last-opened date of one file, the one `path` names when asked.
class OneFileOpened final : public Tarnwick::LastUsedProvider {
public:
    OneFileOpened(std::shared_ptr<const std::string> path, std::chrono::system_clock::time_point date)
        : path_(std::move(path)), date_(date) {}
    std::optional<std::chrono::system_clock::time_point> lastUsed(const std::string& path) const override {
        if (path != *path_) return std::nullopt;
        return date_;
    }

private:
    std::shared_ptr<const std::string> path_;
    std::chrono::system_clock::time_point date_;
};

LiveWindow::Tweak refusing(std::shared_ptr<std::string> refused) {
    return [refused](ModelParts& parts) {
        parts.lister = [refused, system = parts.lister] {
            return std::shared_ptr<const Tarnwick::DirectoryLister>(std::make_shared<RefusingLister>(system(), refused));
        };
    };
}

// The sheet of unreadable items, checked to list `path` refused, and to reveal it in the file manager.
void checkUnreadableSheet(LiveWindow& live, const std::string& path) {
    UnreadableItemsSheet* sheet = live.window().overlays().unreadableSheet();
    QVERIFY(sheet != nullptr);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->list()->topLevelItemCount(), 1);
    QCOMPARE(sheet->list()->topLevelItem(0)->text(0), QString::fromStdString(path));
    QCOMPARE(sheet->list()->topLevelItem(0)->text(1), UnreadableBannerModel::reasonText(Tarnwick::ListingError::permissionDenied()));
    sheet->findChild<QPushButton*>(QStringLiteral("unreadableItemsShow"))->click();
    QCOMPARE(live.workspace->reveals.size(), std::size_t(1));
    QCOMPARE(live.workspace->reveals.front(), QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(path))});
    QVERIFY(sheet->findChild<QLabel*>(QStringLiteral("unreadableItemsFailure"))->isHidden());
    const QPointer<UnreadableItemsSheet> held(sheet);
    sheet->findChild<QPushButton*>(QStringLiteral("unreadableItemsDone"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(held == nullptr);
}

} // namespace

// Space on a row, Space on a tile and the path bar's eye each preview the selected file, as the
// menu's Quick Look does.
void WindowActionsTest::spaceAndTheEyePreviewTheSelectedFile() {
    LiveWindow live;
    live.makeFile("notes.txt", 3000);
    live.makeFile("photos/big.raw", 9000);
    QVERIFY(live.scanFolder());
    ExploreViewModel* explore = live.openExplore();
    QVERIFY(explore != nullptr);
    const std::string file = live.folder() + "/notes.txt";
    explore->setSelectionPath(file);
    live.settle();
    const QUrl expected = QUrl::fromLocalFile(QString::fromStdString(file));

    auto* table = visibleChild<QTreeView>(live.window(), QStringLiteral("folderTable"));
    QVERIFY(table != nullptr);
    QTest::keyClick(table, Qt::Key_Space);
    QTRY_COMPARE(live.quickLook->shown.size(), std::size_t(1));
    QCOMPARE(live.quickLook->shown.back(), expected);

    auto* treemap = visibleChild<TreemapView>(live.window(), QStringLiteral("treemap"));
    QVERIFY(treemap != nullptr);
    QTest::keyClick(treemap, Qt::Key_Space);
    QTRY_COMPARE(live.quickLook->shown.size(), std::size_t(2));

    auto* eye = visibleChild<QAbstractButton>(live.window(), QStringLiteral("pathBarQuickLook"));
    QVERIFY(eye != nullptr);
    eye->click();
    QTRY_COMPARE(live.quickLook->shown.size(), std::size_t(3));
    QCOMPARE(live.quickLook->shown.back(), expected);
    QVERIFY(!live.model().actionProblem());
}

// "Show in File Manager" waits for the file manager's answer without holding up the window; when
// nothing showed the item, the window says so, as it does when Open fails.
void WindowActionsTest::aRevealThatNothingShowsIsReported() {
    LiveWindow live;
    live.makeFile("notes.txt", 3000);
    QVERIFY(live.scanFolder());
    ExploreViewModel* explore = live.openExplore();
    QVERIFY(explore != nullptr);
    const std::string file = live.folder() + "/notes.txt";
    explore->setSelectionPath(file);
    live.settle();
    live.workspace->holdReveals = true;
    // The menu bar of the registered commands, as the launch gives the window.
    const RegistryMenuCommands commands(CommandRegistry::shared(), live.model());
    live.window().setCommands(&commands);
    live.window().menus().refreshEnabled();
    auto* show = live.window().findChild<QAction*>(QStringLiteral("showInFinder"));
    QVERIFY(show != nullptr);
    QCOMPARE(show->text(), QStringLiteral("Show in File Manager"));
    QVERIFY(show->isEnabled());
    for (const bool shown : {true, false}) {
        live.workspace->heldReveals.clear();
        show->trigger();
        QTRY_COMPARE(live.workspace->heldReveals.size(), std::size_t(1));
        QCOMPARE(live.workspace->reveals.back(), QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(file))});
        live.settle();
        QVERIFY(!live.model().actionProblem());
        live.workspace->heldReveals.front()(shown);
        live.settle();
        if (shown) {
            QVERIFY(!live.model().actionProblem());
            continue;
        }
        const std::optional<ActionProblem> problem = live.model().actionProblem();
        QVERIFY(problem.has_value());
        QCOMPARE(problem->message, std::optional<QString>(QStringLiteral("No file manager could show this item.")));
        QCOMPARE(problem->paths, std::vector<std::string>{file});
        auto* alert = visibleChild<QMessageBox>(live.window(), QStringLiteral("actionProblemAlert"));
        QVERIFY(alert != nullptr);
        QVERIFY2(alert->text().contains(QStringLiteral("No file manager could show this item.")) ||
                     alert->informativeText().contains(QStringLiteral("No file manager could show this item.")),
                 qPrintable(alert->text() + " / " + alert->informativeText()));
    }
}

// With binary units chosen, the preview the window opens states a size in them, as the folder table does.
void WindowActionsTest::thePreviewShowsSizesInTheUnitsChosen() {
    AppSettings settings = LiveWindow::onboarded();
    settings.useBinaryUnits = true;
    // The composition's own preview, not the recording one.
    LiveWindow live([](ModelParts& parts) { parts.itemActions = ModelParts::system().itemActions; }, settings);
    live.makeFile("data.zzqq9", 2'621'440);
    QVERIFY(live.scanFolder());
    ExploreViewModel* explore = live.openExplore();
    QVERIFY(explore != nullptr);
    explore->setSelectionPath(live.folder() + "/data.zzqq9");
    live.settle();
    auto* table = visibleChild<QTreeView>(live.window(), QStringLiteral("folderTable"));
    QVERIFY(table != nullptr);
    QTest::keyClick(table, Qt::Key_Space);
    const auto facts = [] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* label = qobject_cast<QLabel*>(widget); label && label->objectName() == "previewFacts" && !label->text().isEmpty())
                return label->text();
        return QString();
    };
    QTRY_VERIFY(!facts().isEmpty());
    QCOMPARE(facts(), QString("data.zzqq9\nFile\n2.5 MiB"));
    QVERIFY(!live.model().actionProblem());
}

// The toolbar's Rescan is offered at the root and one folder down, and rescans the folder in focus:
// a file added since the scan appears in it.
void WindowActionsTest::exploreRescansTheFolderInFocus() {
    LiveWindow live;
    live.makeFile("projects/one.bin", 4000);
    live.makeFile("other.bin", 100);
    QVERIFY(live.scanFolder());
    ExploreViewModel* explore = live.openExplore();
    QVERIFY(explore != nullptr);
    auto* rescan = visibleChild<QToolButton>(live.window(), QStringLiteral("rescan"));
    QVERIFY(rescan != nullptr);
    QVERIFY(rescan->isEnabled());

    const std::string projects = live.folder() + "/projects";
    const auto folder = explore->tree()->nodeAtPath(projects);
    QVERIFY(folder.has_value());
    explore->focusNode(*folder);
    live.settle();
    rescan = visibleChild<QToolButton>(live.window(), QStringLiteral("rescan"));
    QVERIFY(rescan != nullptr);
    QVERIFY(rescan->isEnabled());

    live.makeFile("projects/two.bin", 5000);
    rescan->click();
    QTRY_VERIFY_WITH_TIMEOUT(live.model().activeScan() && live.model().activeScan()->tree->nodeAtPath(projects + "/two.bin"),
                             20'000);
    QTRY_VERIFY(!live.model().scanner()->isScanning());
    QCOMPARE(explore->focusPath(), projects);
}

// The unreadable folder's button in Explore lists what the scan could not read, each with why, and
// shows the chosen one in the file manager.
void WindowActionsTest::anUnreadableFolderLeadsToTheListOfUnreadableItems() {
    auto refused = std::make_shared<std::string>();
    LiveWindow live(refusing(refused));
    *refused = live.folder() + "/locked";
    live.makeFile("locked/secret.bin", 100);
    live.makeFile("open.bin", 200);
    QVERIFY(live.scanFolder());
    ExploreViewModel* explore = live.openExplore();
    QVERIFY(explore != nullptr);
    const auto locked = explore->tree()->nodeAtPath(*refused);
    QVERIFY(locked.has_value());
    explore->focusNode(*locked);
    live.settle();
    auto* action = visibleChild<QPushButton>(live.window(), QStringLiteral("emptyStateAction"));
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), PlatformWording::linux().accessSettingsButton);
    action->click();
    live.settle();
    checkUnreadableSheet(live, *refused);
}

// On this system the fix of an unreadable home folder is the list of unreadable items, never the
// first-run flow, which has no access step here.
void WindowActionsTest::theBannersFixListsTheUnreadableItemsRatherThanTheFirstRunFlow() {
    auto refused = std::make_shared<std::string>();
    LiveWindow live(refusing(refused));
    // The account's home is the scanned folder's "home", which the scan may not read.
    *refused = live.folder() + "/home";
    live.model().homePath = *refused;
    live.makeFile("home/notes.txt", 100);
    live.makeFile("other.bin", 10);
    QVERIFY(live.scanFolder());
    auto* fix = visibleChild<QPushButton>(live.window(), QStringLiteral("unreadableFix"));
    QVERIFY(fix != nullptr);
    QCOMPARE(fix->text(), PlatformWording::linux().accessFixButton);
    fix->click();
    live.settle();
    QCOMPARE(live.window().content().kind, ContentChoice::Kind::main);
    QVERIFY(live.window().onboardingFlow() == nullptr);
    checkUnreadableSheet(live, *refused);
}

// A folder given at launch is classified by the first volume list: a mounted drive is scanned as that
// drive, not as a plain folder, however late the list comes.
void WindowActionsTest::aFolderGivenAtLaunchWaitsForTheVolumeList() {
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    auto mounted = std::make_shared<std::string>();
    LiveWindow live([gate, mounted](ModelParts& parts) {
        parts.firstVolumes = [gate, mounted] {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            Tarnwick::VolumeInfo drive;
            drive.id = "DRIVE-UUID";
            drive.name = "Backup";
            drive.path = *mounted;
            drive.total = 1'000'000;
            drive.available = 500'000;
            return std::vector<Tarnwick::VolumeInfo>{drive};
        };
    });
    *mounted = live.folder();
    live.makeFile("photo.jpg", 1000);
    live.shell().openLaunchPaths({live.folder()});
    live.settle();
    QVERIFY(!live.model().scanner()->isScanning());
    QVERIFY(!live.model().activeScan());
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
    QTRY_VERIFY_WITH_TIMEOUT(live.model().activeScan() && !live.model().scanner()->isScanning(), 20'000);
    QCOMPARE(*live.model().activeRoot(), Tarnwick::ScanRoot::volume(live.folder(), "DRIVE-UUID"));
}

// The Info panel's "Last opened" is the date the folder table shows for the same file.
void WindowActionsTest::theInfoPanelReadsTheLastOpenedDateTheTableReads() {
    using Date = std::chrono::system_clock::time_point;
    const Date opened = std::chrono::system_clock::from_time_t(1'700'000'000);
    auto path = std::make_shared<std::string>();
    LiveWindow live([path, opened](ModelParts& parts) {
        parts.lastOpenedCache = [path, opened](AppModel* model) {
            auto provider = std::make_shared<const OneFileOpened>(path, opened);
            return std::make_shared<LastOpenedCache>(provider, model->utilityExecutor(), model->guiExecutor());
        };
    });
    *path = live.folder() + "/report.pdf";
    live.makeFile("report.pdf", 5000);
    QVERIFY(live.scanFolder());
    ExploreViewModel* explore = live.openExplore();
    QVERIFY(explore != nullptr);
    explore->setSelectionPath(*path);
    live.settle();
    const AppCommand* info = CommandRegistry::shared().command("info");
    QVERIFY(info != nullptr && info->enabled(live.model()));
    info->run(live.model());
    live.settle();
    QVERIFY(live.model().infoPanel().has_value());
    QCOMPARE(live.model().infoPanel()->lastOpened, std::optional<Date>(opened));
    QVERIFY(live.window().overlays().infoSheet() != nullptr);
    QTRY_VERIFY(live.model().lastOpenedCache->entry(*path).loaded);
    QCOMPARE(live.model().lastOpenedCache->entry(*path).date, std::optional<Date>(opened));
}

// A program made without an update address has no updater: its extras step says it never checks and
// shows the switch off, and a saved "on" stays saved.
void WindowActionsTest::withoutAnUpdaterTheExtrasStepSaysItNeverChecks() {
    QCOMPARE(ModelParts::system().updater() != nullptr, !UpdaterBridge::configuredAddress().isEmpty());
    AppSettings saved;
    saved.checkForUpdates = true;
    LiveWindow live([](ModelParts& parts) { parts.updater = [] { return std::shared_ptr<UpdaterController>(); }; },
                    saved);
    QVERIFY(live.window().onboardingFlow() != nullptr);
    auto* start = visibleChild<QPushButton>(live.window(), QStringLiteral("onboardingStart"));
    QVERIFY(start != nullptr);
    start->click();
    live.settle();
    QWidget* updates = visibleChild<QWidget>(live.window(), QStringLiteral("onboardingUpdates"));
    QVERIFY(updates != nullptr);
    auto* toggle = updates->findChild<OptionSwitch*>();
    QVERIFY(toggle != nullptr);
    QVERIFY(!toggle->isEnabled());
    QVERIFY(!toggle->isChecked());
    QCOMPARE(updates->findChild<QLabel*>(QStringLiteral("optionDetail"))->text(), UpdaterController::noChecksText());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(live.model().settings().checkForUpdates);
    QVERIFY(!CommandRegistry::shared().command("checkForUpdates")->enabled(live.model()));

    SettingsWindow settings(live.model());
    auto* box = settings.view()->findChild<QCheckBox*>(QStringLiteral("checkForUpdates"));
    QVERIFY(!box->isEnabled() && !box->isChecked());
    QVERIFY(!settings.view()->findChild<QPushButton*>(QStringLiteral("checkForUpdatesNow"))->isEnabled());
    QVERIFY(live.model().settings().checkForUpdates);
}

// The composition's updater is switched by the setting, and with it "Check for Updates" and the switch.
void WindowActionsTest::anUpdaterMadeByTheCompositionIsSwitchedFromTheSettings() {
    QVERIFY(UpdaterController::makeSystem(QUrl()) == nullptr);
    QVERIFY(UpdaterController::makeSystem(QUrl(QStringLiteral("https://updates.invalid/version.json"))) != nullptr);
    CallLog calls = makeCallLog();
    LiveWindow live([calls](ModelParts& parts) { parts.updater = [calls] { return std::make_shared<FakeUpdaterController>(calls); }; });
    QVERIFY(live.model().updater != nullptr);
    QCOMPARE(*calls, std::vector<std::string>{"updater.off"});
    const AppCommand* check = CommandRegistry::shared().command("checkForUpdates");
    QVERIFY(!check->enabled(live.model()));

    SettingsWindow settings(live.model());
    auto* box = settings.view()->findChild<QCheckBox*>(QStringLiteral("checkForUpdates"));
    QVERIFY(box->isEnabled());
    box->click();
    live.settle();
    QVERIFY(live.model().settings().checkForUpdates);
    QCOMPARE(calls->back(), std::string("updater.on"));
    QVERIFY(check->enabled(live.model()));
    QVERIFY(settings.view()->findChild<QPushButton*>(QStringLiteral("checkForUpdatesNow"))->isEnabled());
}

// A screenshot launch forced to the palette opens it on the sample's query.
void WindowActionsTest::aPaletteLaunchOpensOnTheSampleQuery() {
    auto model = AppModel::makeSample(false, false);
    openOnLaunchScreen(*model, ScreenID::palette);
    AppModelShell shell(*model, ScreenID::palette);
    ApplicationWindow window(shell, [] {}, [] {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    window.show();
    LiveWindow::settle();
    QVERIFY(model->isPaletteOpen());
    QCOMPARE(model->paletteQuery(), QStringLiteral("dup"));
    CommandPalette* palette = window.overlays().palette();
    QVERIFY(palette != nullptr);
    QCOMPARE(palette->findChild<QLineEdit*>(QStringLiteral("paletteField"))->text(), QStringLiteral("dup"));
}

namespace {

// The system's mounts as a startup disk, one network share and, while `stick` says so, a USB stick;
// read through the real catalog.
Tarnwick::VolumeCatalog::Sources diskAndShare(std::shared_ptr<std::atomic<bool>> stick) {
    Tarnwick::VolumeCatalog::Sources sources;
    sources.mounts = [stick] {
        std::vector<Tarnwick::MountInfoEntry> mounts(2);
        mounts[0] = {.mountID = 1, .parentID = 0, .major = 8, .minor = 1, .root = "/", .mountPoint = "/", .options = "rw",
                     .fsType = "ext4", .source = "/dev/sda1"};
        mounts[1] = {.mountID = 2, .parentID = 1, .major = 0, .minor = 50, .root = "/", .mountPoint = "/net/share",
                     .options = "rw", .fsType = "nfs4", .source = "server:/share"};
        if (stick->load())
            mounts.push_back({.mountID = 3, .parentID = 1, .major = 8, .minor = 17, .root = "/", .mountPoint = "/media/stick",
                              .options = "rw", .fsType = "vfat", .source = "/dev/sdb1"});
        return mounts;
    };
    sources.capacity = [](const std::string&) { return std::optional<Tarnwick::VolumeCatalog::Capacity>({1000, 400}); };
    sources.uuid = [](const Tarnwick::MountInfoEntry&) { return std::optional<std::string>(); };
    sources.label = [](const Tarnwick::MountInfoEntry&) { return std::optional<std::string>(); };
    sources.isInternal = [](const Tarnwick::MountInfoEntry& mount) { return mount.mountPoint == "/"; };
    return sources;
}

Tarnwick::VolumeInfo shareOf(LiveWindow& live) {
    for (const Tarnwick::VolumeInfo& volume : live.model().volumes())
        if (volume.path == "/net/share") return volume;
    return {};
}

std::optional<QString> driveDetail(LiveWindow& live, const QString& name) {
    for (SidebarRow* row : live.window().mainContent()->sidebar()->rows())
        if (row->item().title == name) return row->item().detail;
    return std::nullopt;
}

} // namespace

// A network share is listed at once with its size unknown ("—"), its capacity read afterwards off the
// GUI thread; a server that does not answer in time leaves it unknown and holds nothing, and the next
// list after a mount change reads it again.
void WindowActionsTest::aNetworkVolumesCapacityIsReadWithinItsLimit() {
    struct Server {
        std::mutex mutex;
        std::condition_variable changed;
        bool answers = false;
        std::atomic<int> asked = 0;
    };
    auto server = std::make_shared<Server>();
    auto stick = std::make_shared<std::atomic<bool>>(false);
    const auto list = [stick] { return ModelCallbacks::mountedVolumesSkippingNetworkCapacity(diskAndShare(stick)); };
    auto probe = std::make_shared<const NetworkCapacityProbe>(
        [server](const std::string&) -> std::optional<Tarnwick::VolumeCatalog::Capacity> {
            std::unique_lock lock(server->mutex);
            ++server->asked;
            server->changed.wait(lock, [&] { return server->answers; });
            return Tarnwick::VolumeCatalog::Capacity{8'000'000'000, 3'000'000'000};
        },
        // Room for a loaded machine to start the read's thread once the server answers.
        std::chrono::milliseconds(1000));
    LiveWindow live([&](ModelParts& parts) {
        parts.firstVolumes = list;
        parts.volumeSource = list;
        parts.networkCapacities = [probe](const std::vector<std::string>& paths) { return probe->read(paths); };
    });
    QTRY_COMPARE(live.model().volumes().size(), std::size_t(2));
    QTRY_COMPARE(server->asked.load(), 1);
    QTRY_COMPARE(driveDetail(live, QStringLiteral("share")), std::optional<QString>(QStringLiteral("\u2014")));
    // The read past its limit is still held: a mount change meanwhile does not ask the server again.
    stick->store(true);
    live.model().refreshVolumes();
    QTRY_COMPARE(live.model().volumes().size(), std::size_t(3));
    QTest::qWait(300);
    QCOMPARE(server->asked.load(), 1);
    QVERIFY(!capacityKnown(shareOf(live)));

    {
        std::lock_guard lock(server->mutex);
        server->answers = true;
    }
    server->changed.notify_all();
    QTRY_COMPARE(probe->heldCount(), std::size_t(0));
    // The next mount change reads it again.
    stick->store(false);
    live.model().refreshVolumes();
    QTRY_VERIFY(capacityKnown(shareOf(live)));
    QCOMPARE(shareOf(live).available, uint64_t(3'000'000'000));
    live.settle();
    QTRY_VERIFY(driveDetail(live, QStringLiteral("share")) != std::optional<QString>(QStringLiteral("\u2014")));
}

void WindowActionsTest::theFirstRunButtonNamesTheStartupDiskAsTheSidebarDoes_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    // A file system without a label is named for what it is, not for the folder it is mounted on.
    QTest::newRow("no label") << QString() << QStringLiteral("Startup disk");
    QTest::newRow("labelled") << QStringLiteral("fedora") << QStringLiteral("fedora");
}

// The first-run flow offers to scan the startup disk by the name its row has in the sidebar.
void WindowActionsTest::theFirstRunButtonNamesTheStartupDiskAsTheSidebarDoes() {
    QFETCH(QString, label);
    QFETCH(QString, name);
    const auto list = [label] {
        Tarnwick::VolumeCatalog::Sources sources = diskAndShare(std::make_shared<std::atomic<bool>>(false));
        sources.label = [label](const Tarnwick::MountInfoEntry& mount) {
            return mount.mountPoint == "/" && !label.isEmpty() ? std::optional(label.toStdString()) : std::nullopt;
        };
        return ModelCallbacks::mountedVolumesSkippingNetworkCapacity(sources);
    };
    AppSettings firstRun = LiveWindow::onboarded();
    firstRun.onboardingCompleted = false;
    LiveWindow live(
        [&](ModelParts& parts) {
            parts.firstVolumes = list;
            parts.volumeSource = list;
        },
        firstRun);
    QTRY_COMPARE(live.model().volumes().size(), std::size_t(2));
    QVERIFY(live.window().onboardingFlow() != nullptr);
    auto* start = visibleChild<QPushButton>(live.window(), QStringLiteral("onboardingStart"));
    QVERIFY(start != nullptr);
    start->click();
    live.settle();
    auto* scan = visibleChild<QPushButton>(live.window(), QStringLiteral("onboardingScan"));
    QVERIFY(scan != nullptr);
    QTRY_COMPARE(scan->text(), QStringLiteral("Scan ") + name);

    QStringList drives;
    for (const SidebarSection& section : SidebarSection::sections(live.shell().sidebarInputs()))
        if (section.title == QStringLiteral("Drives"))
            for (const SidebarItem& item : section.items) drives << item.title;
    QCOMPARE(drives, (QStringList{name, QStringLiteral("share")}));
}
