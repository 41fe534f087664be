#include "Sondrel/gallery/GalleryTest.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtTest>

#include "Sondrel/fakes/PlainShellModel.h"
#include "Sondrel/gallery/GalleryDump.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/model/ScreenID.h"
#include "Sondrel/insights/InsightCardModel.h"
#include "Sondrel/overview/view/OverviewView.h"
#include "Sondrel/overview/view/PhotosView.h"
#include "Sondrel/overview/SampleOverview.h"
#include "Sondrel/scanning/view/UnreadableBanner.h"
#include "Sondrel/shell/AppLaunch.h"
#include "Sondrel/shell/AppMenuBar.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/DestinationPlaceholder.h"
#include "Sondrel/shell/MainWindow.h"
#include "Sondrel/shell/PlaceholderScreen.h"
#include "Sondrel/shell/kit/ScanMenuButton.h"
#include "Sondrel/shell/SidebarSection.h"
#include "Sondrel/shell/kit/StorageBar.h"
#include "Sondrel/shell/kit/TagPill.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/kit/ToolbarActions.h"
#include "Sondrel/shell/kit/ToolbarFilterMenu.h"
#include "Sondrel/shell/TopStrip.h"
#include "Sondrel/shell/WindowChrome.h"
#include "Sondrel/views/view/TreemapView.h"
#include "Sondrel/shell/state/WindowContext.h"
#include "Sondrel/shell/WindowOverlays.h"
#include "Sondrel/tray/ReviewTray.h"

using namespace Sondrel;

namespace {

QString screensFolder() { return QStringLiteral(VELORIN_SCREENS_DIR); }

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A sample launch, as velorin -SondrelSampleData YES makes it, with a clipboard of its own.
std::unique_ptr<AppLaunch> sampleLaunch(std::optional<ScreenID> forced, bool twoScans = false) {
    LaunchOptions options;
    options.useSampleData = true;
    options.initialScreen = forced;
    options.sampleTwoScans = twoScans;
    return std::make_unique<AppLaunch>(options, std::vector<std::string>{},
                                       AppLaunch::Parts{.live = {}, .pasteboard = std::make_shared<MemoryPasteboard>(),
                                                        .systemAccess = false});
}

QString basePath(const QString& name, bool dark) {
    return QDir(screensFolder()).filePath(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
}

// Shows the launch's window offscreen at the sample size in one appearance and lets it settle.
void showWindow(AppLaunch& launch) {
    ApplicationWindow& window = launch.window();
    window.setAttribute(Qt::WA_DontShowOnScreen);
    launch.start({});
    WindowChrome::sizeWithin(&window, {}, std::nullopt);
    // The launch sizes its sample window again a moment after showing it, within its screen, and the
    // offscreen screen is narrower than the sample size: a wait for the maps that outlasts that moment
    // would draw the window at its minimum width. Its size is held, so the moment no longer matters.
    window.setFixedSize(window.size());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // A map lays its tiles out in the background: a loaded machine must not draw it empty.
    const bool laidOut = QTest::qWaitFor([&window] {
        for (const TreemapView* map : window.findChildren<TreemapView*>())
            if (map->isVisible() && map->tree() && (map->pending() > 0 || map->tiles().empty())) return false;
        return true;
    }, 10'000);
    QVERIFY2(laidOut, "a map was still empty");
    QCoreApplication::processEvents();
}

// Draws the window and writes it, with the dump of what it shows beside the light picture.
QImage drawWindow(AppLaunch& launch, bool dark, const QString& name) {
    showWindow(launch);
    const QImage image = launch.window().grab().toImage();
    image.save(basePath(name, dark) + ".png");
    if (!dark) Testing::writeGalleryDump(launch.window(), basePath(name, dark) + ".txt");
    return image;
}

// The visible texts of the window's labels.
QStringList shownTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    return texts;
}

} // namespace

void GalleryTest::initTestCase() {
    AppLaunch::prepareApplication();
    QVERIFY(QDir().mkpath(screensFolder()));
}

void GalleryTest::everyScreenInBothAppearances_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("dark");
    for (ScreenID screen : allScreenIDs()) {
        const QByteArray name = fromView(rawValue(screen)).toUtf8();
        QTest::newRow(name + "-light") << static_cast<int>(screen) << false;
        QTest::newRow(name + "-dark") << static_cast<int>(screen) << true;
    }
}

// Every screen a sample launch can be forced to, drawn from the sample model as the launch makes it:
// no screen of the real window is a placeholder.
void GalleryTest::everyScreenInBothAppearances() {
    QFETCH(int, screen);
    QFETCH(bool, dark);
    const auto forced = static_cast<ScreenID>(screen);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const std::unique_ptr<AppLaunch> launch = sampleLaunch(forced);
    const QImage image = drawWindow(*launch, dark, fromView(rawValue(forced)));
    QCOMPARE(image.size() / image.devicePixelRatio(), QSize(1200, 760));
    QVERIFY(QFileInfo::exists(basePath(fromView(rawValue(forced)), dark) + ".png"));
    QVERIFY2(!shownTexts(launch->window()).contains(QStringLiteral("Not built yet")), "a placeholder is on show");
    QVERIFY(launch->window().findChild<PlaceholderScreen*>() == nullptr);
    QVERIFY(launch->window().findChild<DestinationPlaceholder*>() == nullptr);
    launch->prepareToQuit();
}

// A loaded machine can take longer to lay the maps out than the launch waits before it sizes its
// sample window within the (smaller) offscreen screen; the picture is still the sample size.
void GalleryTest::aSlowDrawingKeepsTheSampleSize() {
    QApplication::setPalette(Theme::appearancePalette(false));
    const std::unique_ptr<AppLaunch> launch = sampleLaunch(ScreenID::explore);
    showWindow(*launch);
    QTest::qWait(int(WindowChrome::sampleSizingDelay.count()) * 2);
    const QImage image = launch->window().grab().toImage();
    QCOMPARE(image.size() / image.devicePixelRatio(), QSize(1200, 760));
    launch->prepareToQuit();
}

// The sidebar's figures are the model's: each insight's total is its Overview card's, and the tray's
// is the tray screen's.
void GalleryTest::sidebarTotalsMatchTheScreens() {
    QApplication::setPalette(Theme::appearancePalette(false));
    const std::unique_ptr<AppLaunch> launch = sampleLaunch(ScreenID::overview);
    AppModel& model = launch->model();
    model.prefillTrayForLaunchScreen();
    showWindow(*launch);
    const SidebarInputs sidebar = launch->shell().sidebarInputs();
    for (const InsightCardModel& card : model.overviewCards()) {
        if (!card.total) continue;
        const auto total = sidebar.insightTotals.find(card.id);
        QVERIFY2(total != sidebar.insightTotals.end(), qPrintable(fromView(rawValue(card.id))));
        QVERIFY(total->second.isBytes);
        QCOMPARE(total->second.bytes, *card.total);
    }
    QCOMPARE(sidebar.trayEstimate, model.reviewTray().estimate());
    QCOMPARE(sidebar.trayItemCount, model.reviewTray().items().size());
    launch->prepareToQuit();
}

// The window's own state that no forced screen shows: a saved scan opening over the shown one.
void GalleryTest::windowStates_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void GalleryTest::windowStates() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const std::unique_ptr<AppLaunch> launch = sampleLaunch(std::nullopt, true);
    launch->model().setOpeningScan(launch->model().savedScans().back().root);
    const QImage image = drawWindow(*launch, dark, QStringLiteral("window-strip"));
    QVERIFY(!image.isNull());
    QVERIFY(launch->window().findChild<TopStrip*>() != nullptr);
    launch->prepareToQuit();

    // The strip alone with both lines, the scan's long enough to be cut.
    TopStrip strip([] {});
    strip.setLines({true,
                    QStringLiteral("1,204,337 items · 182.4 GB · /home/sample/Projects/velorin/build/very/long/path/that/"
                                   "keeps/going/and/going/to/the/end — showing the scan from 2 days ago"),
                    QStringLiteral("Opening Backup…")});
    strip.setAttribute(Qt::WA_DontShowOnScreen);
    strip.resize(950, strip.sizeHint().height());
    strip.show();
    QCoreApplication::processEvents();
    QVERIFY(strip.grab().toImage().save(basePath(QStringLiteral("widget-topStrip"), dark) + ".png"));
}

void GalleryTest::menus_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("dark");
    const std::pair<MenuPlace, QByteArray> places[] = {{MenuPlace::file, "file"}, {MenuPlace::edit, "edit"},
                                                        {MenuPlace::view, "view"}, {MenuPlace::go, "go"},
                                                        {MenuPlace::help, "help"}, {MenuPlace::filterByType, "filterByType"}};
    for (const auto& [place, name] : places) {
        QTest::newRow("menu-" + name + "-light") << static_cast<int>(place) << false;
        QTest::newRow("menu-" + name + "-dark") << static_cast<int>(place) << true;
    }
}

// Each menu of the menu bar open, over the sample Overview, as its enabled states are there.
void GalleryTest::menus() {
    QFETCH(int, place);
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const std::unique_ptr<AppLaunch> launch = sampleLaunch(std::nullopt);
    showWindow(*launch);
    const auto where = static_cast<MenuPlace>(place);
    AppMenuBar& bar = launch->window().menus();
    QMenu* menu = where == MenuPlace::filterByType ? bar.filterMenu() : bar.menu(where);
    QVERIFY(menu != nullptr);
    menu->setAttribute(Qt::WA_DontShowOnScreen);
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    QVERIFY(!menu->actions().isEmpty());
    const QString names[] = {{}, QStringLiteral("file"), QStringLiteral("edit"), QStringLiteral("view"),
                             QStringLiteral("go"), QStringLiteral("help"), QStringLiteral("filterByType")};
    QVERIFY(menu->grab().toImage().save(basePath("menu-" + names[place], dark) + ".png"));
    menu->close();
    launch->prepareToQuit();
}

void GalleryTest::overviewPieces_data() { windowStates_data(); }

// The Overview's pieces on their own, on the window's background.
void GalleryTest::overviewPieces() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const auto save = [dark](QWidget& widget, const QString& name) {
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.setAutoFillBackground(true);
        widget.show();
        QCoreApplication::processEvents();
        const QImage image = widget.grab().toImage();
        QVERIFY(image.save(basePath(name, dark) + ".png"));
        if (!dark) QVERIFY(!Testing::writeGalleryDump(widget, basePath(name, dark) + ".txt").isEmpty());
    };
    using Tarnwick::ItemCategory;
    const std::vector<StorageSegment> segments{
        {ItemCategory::developer, 96'400'000'000}, {ItemCategory::apps, 41'200'000'000},
        {ItemCategory::videoAudio, 88'100'000'000}, {ItemCategory::photosImages, 52'700'000'000},
        {ItemCategory::documents, 18'300'000'000}, {ItemCategory::installersArchives, 9'800'000'000},
        {ItemCategory::other, 34'500'000'000}, {ItemCategory::system, 21'000'000'000},
        {std::nullopt, 12'600'000'000}};
    QWidget bars;
    auto* column = new QVBoxLayout(&bars);
    column->setContentsMargins(20, 20, 20, 20);
    auto* bar = new StorageBar;
    bar->setSegments(segments);
    bar->setFormat([](uint64_t bytes) { return formatByteCount(bytes, false); });
    column->addWidget(bar);
    // Tall enough for every legend line at this width.
    bars.resize(720, column->totalHeightForWidth(720));
    save(bars, QStringLiteral("widget-storageBar"));

    QWidget pills;
    auto* row = new QHBoxLayout(&pills);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(6);
    for (int raw = 0; raw <= static_cast<int>(ItemTag::synced); ++raw) row->addWidget(new TagPill(static_cast<ItemTag>(raw)));
    row->addStretch(1);
    pills.adjustSize();
    save(pills, QStringLiteral("widget-tagPills"));

    // The warning form over a refused home, and the plain form of nine issues with its items shown.
    const auto bannerModel = [](std::vector<Tarnwick::ScanIssue> issues) {
        Tarnwick::ScanResult result;
        result.issues = std::move(issues);
        return *UnreadableBannerModel::make(result, "/home/sample", UnreadablePlatform::linux("/home/sample"));
    };
    std::vector<Tarnwick::ScanIssue> nine;
    const char* places[] = {"/var/lib/private/systemd", "/home/sample/.cache/doc", "/media/sample/USB/DCIM",
                            "/home/other/Documents", "/root", "/home/sample/Projects/very/long/path/to/a/build/"
                            "folder/that/keeps/going/obj", "/run/media/sample/Backup/lost+found",
                            "/var/cache/ldconfig", "/etc/ssl/private"};
    for (const char* place : places) nine.push_back({place, Tarnwick::ListingError::permissionDenied()});
    nine[1].reason = Tarnwick::ListingError::vanished();
    nine[2].reason = Tarnwick::ListingError::deviceGone();
    QWidget banners;
    auto* stack = new QVBoxLayout(&banners);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    stack->addWidget(new UnreadableBanner(bannerModel({{"/home/sample", Tarnwick::ListingError::permissionDenied()}}),
                                          [] {}));
    auto* plain = new UnreadableBanner(bannerModel(nine), {});
    plain->setShowsItems(true);
    stack->addWidget(plain);
    banners.resize(760, stack->totalHeightForWidth(760));
    save(banners, QStringLiteral("widget-unreadableBanner"));

    // The sample Overview with an incomplete scan: the note and the unreadable-items banner.
    const auto incomplete = SampleOverview::model(true);
    OverviewView::Actions actions;
    actions.clock = &SampleOverview::now;
    OverviewView overview(incomplete.get(), actions);
    overview.resize(1000, 900);
    save(overview, QStringLiteral("overviewIncomplete"));

    // The Photos screen per phase, the finished one over a fixed estimate.
    using Phase = PhotosCoordinator::Phase;
    QWidget estimating;
    auto* both = new QHBoxLayout(&estimating);
    both->addWidget(new PhotosView(Phase::estimating(0, 0), false, {}));
    both->addWidget(new PhotosView(Phase::estimating(500, 12'000), false, {}));
    estimating.resize(900, 300);
    save(estimating, QStringLiteral("photosEstimating"));

    Ellesmoor::PhotosLibraryEstimate estimate;
    estimate.assetCount = 12'345;
    estimate.knownBytes = 51'000'000'000;
    estimate.unknownSizeCount = 3;
    estimate.byType = {{Ellesmoor::PhotosAssetType::photo, 17'000'000'000},
                       {Ellesmoor::PhotosAssetType::video, 34'000'000'000}};
    estimate.byYear = {{2019, 4'000'000'000}, {2024, 29'000'000'000}, {2023, 18'000'000'000}};
    for (int index = 1; index <= 12; ++index)
        estimate.albums.push_back({"album-" + std::to_string(index),
                                   index == 3 ? std::string()
                                              : QStringLiteral("Album %1").arg(index, 2, 10, QChar('0')).toStdString(),
                                   uint64_t(13 - index) * 1'000'000'000, 100});
    PhotosView done(Phase::finished(estimate), false, {});
    done.resize(700, 860);
    save(done, QStringLiteral("photosDone"));

    PhotosView off(Phase::off(), false, {});
    off.resize(700, 300);
    save(off, QStringLiteral("photosOff"));
}

void GalleryTest::toolbarPieces_data() { windowStates_data(); }

namespace {

QString pictureName(const QString& name, bool dark) {
    return QDir(screensFolder()).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

// A button with its menu open under it, 4 px below its bottom-left corner, on the window's background.
QImage buttonWithMenu(QWidget& button, QMenu& menu) {
    button.setAttribute(Qt::WA_DontShowOnScreen);
    button.show();
    menu.setAttribute(Qt::WA_DontShowOnScreen);
    menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    const QPixmap top = button.grab();
    const QPixmap list = menu.grab();
    const int margin = 12;
    QImage image(QSize(std::max(top.width(), list.width()) + 2 * margin, top.height() + 4 + list.height() + 2 * margin),
                 QImage::Format_ARGB32);
    image.fill(Theme(QApplication::palette()).windowBackground());
    QPainter painter(&image);
    painter.drawPixmap(margin, margin, top);
    painter.drawPixmap(margin, margin + top.height() + 4, list);
    painter.end();
    menu.close();
    return image;
}

Tarnwick::SavedScanSummary savedScan(Tarnwick::ScanRoot root) {
    Tarnwick::SavedScanSummary summary;
    summary.root = std::move(root);
    return summary;
}

} // namespace

// The toolbar row, the scan menu open over three saved scans and two drives, and the filter menu open
// with a kind filter on.
void GalleryTest::toolbarPieces() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    using Tarnwick::ScanRoot;
    const auto nameOf = [](const ScanRoot& root) {
        if (root == ScanRoot::startupDisk()) return QStringLiteral("Root Disk");
        const std::string key = root.identityKey();
        return QString::fromStdString(key.substr(key.find_last_of('/') + 1));
    };
    std::vector<Tarnwick::VolumeInfo> volumes(2);
    volumes[0].id = "uuid-backup";
    volumes[0].name = "Backup & Archive";
    volumes[1].id = "uuid-camera";
    volumes[1].name = "Camera Card";
    ScanMenuState state = *ScanMenuState::make({ScanRoot::folder("/home/sample/Documents"),
                                                {savedScan(ScanRoot::folder("/home/sample/Documents")),
                                                 savedScan(ScanRoot::startupDisk()),
                                                 savedScan(ScanRoot::folder("/home/sample/Projects with a very long name indeed"))},
                                                volumes,
                                                true,
                                                false,
                                                nameOf});

    WindowContext context;
    WindowValues values;
    values.openPalette = [] {};
    values.rescanTarget = QStringLiteral("Documents");
    values.scanMenu = state;
    context.publish(values);
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(new ToolbarActions({{}, [] {}, true, std::nullopt, false, false, true, false}, context));
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.setAutoFillBackground(true);
    row.show();
    QCoreApplication::processEvents();
    QVERIFY(row.grab().toImage().save(pictureName(QStringLiteral("widget-toolbarActions"), dark)));

    ScanMenuButton scanMenu(state, false);
    scanMenu.fillMenu();
    QVERIFY(buttonWithMenu(scanMenu, *scanMenu.scanMenu()).save(pictureName(QStringLiteral("widget-scanMenu"), dark)));

    ExtensionFilterResult filter;
    filter.kind = Tarnwick::FileKind::photosImages;
    ToolbarFilterMenu filterMenu(filter, false, [](Tarnwick::FileKind) {}, [] {}, [] {});
    std::unique_ptr<QMenu> menu(filterMenu.makeMenu());
    QVERIFY(buttonWithMenu(filterMenu, *menu).save(pictureName(QStringLiteral("widget-filterMenu"), dark)));
}

void GalleryTest::windowAlerts_data() { windowStates_data(); }

// The alert for a failed action (its message holding markup and a line break, shown as they stand)
// and the question before a network volume is scanned.
void GalleryTest::windowAlerts() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.hasScanner = true;
    state.actionProblem = ActionProblem{EmptyStateKind::Case::itemChanged,
                                        QStringLiteral("\"<a href=\"x\">Reports</a>\" is no longer in /home/sample/Documents.\nRescan the folder to bring the scan up to date."),
                                        std::string("/home/sample/Documents"), {}};
    state.awaitingNetwork = Tarnwick::ScanRoot::volume("/mnt/share", "share");
    MemoryPasteboard pasteboard;
    PlainShellModel model(state, &pasteboard);
    ApplicationWindow window(model, [] {}, [] {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    window.refreshNow();
    for (QMessageBox* box : {window.overlays().problemAlert(), window.overlays().networkAlert()}) {
        QVERIFY(box != nullptr);
        box->setAttribute(Qt::WA_DontShowOnScreen);
        box->adjustSize();
        QCoreApplication::processEvents();
        QVERIFY(box->grab().toImage().save(pictureName("widget-" + box->objectName(), dark)));
    }
}
