/*
 * Checks the overview screen as built widgets: which parts are there, what they say and what a
 * click runs. A test fills a ModelInputs, turns it into a view model, and hands that to the view
 * together with a set of actions. The view gets a plain pointer, so the model is declared first
 * and outlives it. Several cases also give a living view new actions or a new model, and use
 * QPointer to see which parts were kept and which were deleted. The last test leaves the widgets
 * aside and checks the storage segments worked out from a real scan tree.
 */
#include "Sondrel/overview/OverviewViewTest.h"

#include <chrono>

#include <QGridLayout>
#include <QAbstractButton>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include "Sondrel/insights/view/InsightCard.h"
#include "Sondrel/overview/view/OverviewView.h"
#include "Sondrel/scanning/view/IncompleteScanNote.h"
#include "Sondrel/overview/SampleOverview.h"
#include "Sondrel/overview/SampleContent.h"
#include "Sondrel/model/ScreenChoice.h"
#include "Sondrel/shell/kit/HelpButton.h"
#include "Sondrel/shell/kit/SymbolTile.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

using namespace Sondrel;
using namespace std::chrono_literals;
using Tarnwick::ItemCategory;
using Tarnwick::ListingError;
using Tarnwick::ScanResult;
using Tarnwick::ScanRoot;

using CategoryFiles = std::vector<std::pair<Tarnwick::ItemCategory, uint64_t>>;
// Makes these types known to Qt's meta-type system for the test tables. CategoryFiles is an alias
// because the comma inside its pair would split the macro's argument.
Q_DECLARE_METATYPE(std::vector<Sondrel::StorageSegment>)
Q_DECLARE_METATYPE(std::optional<uint64_t>)
Q_DECLARE_METATYPE(CategoryFiles)

namespace {

const std::chrono::system_clock::time_point scanTime{std::chrono::seconds(1'700'000'000)};

// There is no tree, so no category has any bytes. The used figure still gives the storage bar one
// segment to draw.
ScanResult startupResult(bool completed = true, std::vector<Tarnwick::ScanIssue> issues = {}) {
    ScanResult result;
    result.root = ScanRoot::startupDisk();
    result.completed = completed;
    result.scannedAt = scanTime;
    result.volumeUsedBytes = 1'000'000;
    result.issues = std::move(issues);
    return result;
}

// The defaults describe a finished scan, two minutes old, with nothing to free and no cards, cloud
// folders or photos. A test changes just the fields it is about.
struct ModelInputs {
    ScanResult result = startupResult();
    std::vector<InsightCardModel> cards;
    uint64_t couldFree = 0;
    bool known = true;
    std::vector<Tarnwick::CloudSummary> cloud;
    std::optional<PhotosEstimate> photos;
    std::chrono::system_clock::time_point now = scanTime + 120s;
};

// The caller owns the model and must keep it until the view is gone or has been given another one.
std::unique_ptr<OverviewViewModel> makeModel(const ModelInputs& in) {
    return std::make_unique<OverviewViewModel>(in.result, std::nullopt, in.cards, in.couldFree, 0, in.known, in.cloud,
                                               "/home/ann", in.photos, false, in.now);
}

// The clock reads the same 120 seconds after the scan as the default model, so refreshing the age
// does not change its text. The optional actions stay unset, which is what keeps their buttons out
// of the header.
OverviewView::Actions someActions() {
    OverviewView::Actions actions;
    actions.open = [](const Destination&) {};
    actions.clock = [] { return scanTime + 120s; };
    return actions;
}

InsightCardModel card(InsightKind kind, std::optional<QString> action = std::nullopt) {
    InsightCardModel made;
    made.id = kind;
    made.total = 1'000'000'000;
    made.subtitle = {QStringLiteral("Something to look at"), {}};
    made.action = std::move(action);
    return made;
}

// False both for a widget that was not made and for one that is hidden. Asking relative to the
// view leaves out whether the view itself is on the screen.
bool shown(const QWidget& view, const char* name) {
    const auto* widget = view.findChild<QWidget*>(name);
    return widget != nullptr && widget->isVisibleTo(&view);
}

// A startup-disk result over a tree whose files have these categories and sizes on disk.
ScanResult resultWithFiles(const std::vector<std::pair<ItemCategory, uint64_t>>& files, std::optional<uint64_t> used,
                           bool folder) {
    Tarnwick::ScanTreeBuilder builder("/data", 1, 1, {});
    std::vector<Tarnwick::RawEntry> entries;
    std::vector<ItemCategory> categories;
    // Inodes count up from 10, so the files have different identities, and the inode also leads
    // back to the category: inode 11 belongs to categories[1].
    uint64_t inode = 10;
    for (const auto& [category, bytes] : files) {
        Tarnwick::RawEntry entry;
        entry.name = "f" + std::to_string(inode);
        entry.kind = Tarnwick::EntryKind::file;
        // The sizes are equal, so the expected segments do not depend on which of them is counted.
        entry.logicalSize = bytes;
        entry.dataLength = bytes;
        entry.allocatedSize = bytes;
        entry.identity = {1, inode++};
        entries.push_back(entry);
        categories.push_back(category);
    }
    builder.appendListing(
        0, entries, [](const Tarnwick::RawEntry&) { return Tarnwick::NodeFlags{}; },
        [&](const Tarnwick::RawEntry& entry) -> std::optional<ItemCategory> {
            return categories[entry.identity.inode - 10];
        });
    ScanResult result;
    // The tree takes over the builder's contents; the builder must not be used after this.
    result.tree = std::make_shared<const Tarnwick::ScanTree>(std::move(builder));
    // The used figure is set for a folder too, so a test can see that the model ignores it there.
    result.root = folder ? ScanRoot::folder("/data") : ScanRoot::startupDisk();
    result.completed = true;
    result.scannedAt = scanTime;
    result.volumeUsedBytes = used;
    return result;
}

} // namespace

// Sizes and counts such as "48.6 GB" and "12,345 items" are compared as text, so the locale is
// fixed for the process.
void OverviewViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void OverviewViewTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void OverviewViewTest::notesFollowTheModel_data() {
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("issues");
    QTest::newRow("nothing to note") << false << true << false;
    QTest::newRow("offline drive") << true << true << false;
    QTest::newRow("incomplete scan") << false << false << false;
    QTest::newRow("unreadable items") << false << true << true;
    // The three notes do not depend on one another, so they can stand together.
    QTest::newRow("all three") << true << false << true;
}

void OverviewViewTest::notesFollowTheModel() {
    QFETCH(bool, offline);
    QFETCH(bool, completed);
    QFETCH(bool, issues);
    ModelInputs in;
    std::vector<Tarnwick::ScanIssue> recorded;
    // A single item that could not be read is enough for the banner.
    if (issues) recorded = {{"/var/lib/x", ListingError::permissionDenied()}};
    in.result = startupResult(completed, recorded);
    const auto model = makeModel(in);
    OverviewView::Actions actions = someActions();
    // The offline note comes with the actions and not from the model, which knows just the scan.
    if (offline) actions.offlineNote = QStringLiteral("You can browse this saved scan, but actions are off.");
    OverviewView view(model.get(), actions);
    view.resize(1000, 700);
    view.show();
    QCOMPARE(shown(view, "offlineNote"), offline);
    QCOMPARE(shown(view, "incompleteNote"), !completed);
    QCOMPARE(shown(view, "unreadableBanner"), issues);
    // The bar stays in each row of the table, even when the scan is incomplete.
    QVERIFY(shown(view, "storageBar"));
    // The notes are the one-line note Explore shows too.
    for (const char* name : {"offlineNote", "incompleteNote"}) {
        // A note that does not apply may be missing altogether, so its type is checked just where
        // it is found.
        if (auto* note = view.findChild<QWidget*>(name)) QVERIFY(qobject_cast<IncompleteScanNote*>(note));
    }
}

void OverviewViewTest::headlineForms_data() {
    QTest::addColumn<bool>("known");
    QTest::addColumn<quint64>("couldFree");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("amount") << true << quint64(48'600'000'000) << QStringLiteral("headline");
    // Pending depends on known being false; the zero beside it is not yet an answer, unlike the
    // zero in the row below.
    QTest::newRow("pending") << false << quint64(0) << QStringLiteral("headline.pending");
    QTest::newRow("none") << true << quint64(0) << QString();
}

void OverviewViewTest::headlineForms() {
    QFETCH(bool, known);
    QFETCH(quint64, couldFree);
    QFETCH(QString, shownName);
    ModelInputs in;
    in.known = known;
    in.couldFree = couldFree;
    const auto model = makeModel(in);
    OverviewView view(model.get(), someActions());
    view.show();
    for (const char* name : {"headline", "headline.pending", "headline.nothingDeleted"}) {
        // The closing line about nothing being deleted goes with the amount and with the pending
        // form. With no headline, the three names are expected to be absent.
        const bool expected = shownName.isEmpty() ? false : (QString(name) == shownName || QString(name) == "headline.nothingDeleted");
        QVERIFY2(shown(view, name) == expected, name);
    }
    if (shownName == QStringLiteral("headline")) {
        const auto* headline = view.findChild<QLabel*>("headline");
        QCOMPARE(headline->accessibleName(), QStringLiteral("About 48.6 GB you could free"));
        // The text is rich text with the amount in a span, so the whole sentence is compared
        // through the accessible name above, which is plain.
        QVERIFY(headline->text().contains(QStringLiteral("48.6 GB</span>")));
        const auto* nothing = view.findChild<QLabel*>("headline.nothingDeleted");
        QVERIFY(nothing->text().endsWith(QStringLiteral("remove what you want in the file manager.")));
        // The same question-mark button as every other explanation, its text in the pop-up.
        const auto* help = view.findChild<HelpButton*>("headlineHelp");
        QVERIFY(help != nullptr);
        QVERIFY(help->text().startsWith(QStringLiteral("An estimate, in size on disk, with each byte counted once.")));
        QVERIFY(!help->icon().isNull());
    }
    // With nothing to free, the block itself is not made, so it leaves no empty gap.
    if (shownName.isEmpty()) QVERIFY(!view.findChild<QWidget*>("overviewHeadline"));
}

void OverviewViewTest::textsFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows();
}

// After each switch between light and dark the drive's name and the headline are in the label
// colour, the size line and the closing note in the "secondary" colour, and the drive's tile in the
// "field" colour of the appearance in force.
void OverviewViewTest::textsFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    ModelInputs in;
    in.couldFree = 48'600'000'000;
    const auto model = makeModel(in);
    // Declared after the model because the host deletes the view, and the view points at the
    // model.
    QWidget host;
    Testing::AppearanceSwitch appearance(host, application);
    auto* view = new OverviewView(model.get(), someActions(), PlatformWording::linux(), &host);
    // Finds the label again on each call, so a view that rebuilds its labels can pass too. The
    // tile below is looked up once and must survive the switches.
    const auto colourOf = [&](const char* name) { return view->findChild<QLabel*>(name)->palette().color(QPalette::WindowText); };
    auto* tile = view->findChild<QWidget*>("overviewHeader")->findChild<SymbolTile*>();
    QVERIFY(tile != nullptr);
    // The second switch to dark shows that the colours keep following and were not set just once.
    for (const bool dark : {true, false, true}) {
        const Theme theme(appearance.to(dark));
        QCOMPARE(colourOf("overview.ready"), theme.label());
        QCOMPARE(colourOf("headline"), theme.label());
        QCOMPARE(colourOf("overview.sizeLine"), theme.secondary());
        QCOMPARE(colourOf("headline.nothingDeleted"), theme.secondary());
        // Above the symbol, inside the tile's straight top edge.
        QCOMPARE(QColor(tile->grab().toImage().pixel(tile->width() / 2, 4)), theme.field());
    }
}

void OverviewViewTest::headerActionsOnlyWhenGiven() {
    const auto model = makeModel({});
    {
        OverviewView bare(model.get(), someActions());
        // An action that is not given leaves no disabled button behind; the widget is not made.
        QVERIFY(!bare.findChild<QWidget*>("scanFolder"));
        QVERIFY(!bare.findChild<QWidget*>("drivePicker"));
        QCOMPARE(bare.findChild<QLabel*>("overview.sizeLine")->text(), model->sizeLine());
    }
    OverviewView::Actions actions = someActions();
    int scanFolders = 0;
    std::vector<ScanRoot> picked;
    actions.onScanFolder = [&scanFolders] { ++scanFolders; };
    actions.picker = {{ScanRoot::startupDisk(), QStringLiteral("Startup disk")},
                      {ScanRoot::folder("/home/ann/Photos"), QStringLiteral("Photos & more")}};
    actions.onPick = [&picked](const ScanRoot& root) { picked.push_back(root); };
    OverviewView view(model.get(), actions);
    view.findChild<QPushButton*>("scanFolder")->click();
    QCOMPARE(scanFolders, 1);
    auto* picker = view.findChild<QToolButton*>("drivePicker");
    QVERIFY(picker && picker->menu());
    const QList<QAction*> entries = picker->menu()->actions();
    QCOMPARE(entries.size(), 2);
    // A single ampersand in a menu text marks a shortcut letter, so the view must double it for
    // the name to show as "Photos & more".
    QCOMPARE(entries[1]->text(), QStringLiteral("Photos && more"));
    entries[1]->trigger();
    // The second entry must hand over its own root, not the first or the current one.
    QCOMPARE(picked, std::vector<ScanRoot>{ScanRoot::folder("/home/ann/Photos")});
}

void OverviewViewTest::newActionsRedrawOnlyWhatChanged() {
    const auto model = makeModel({});
    OverviewView view(model.get(), someActions());
    QVERIFY(!view.findChild<QWidget*>("drivePicker"));
    QVERIFY(!view.screenHeader()->onRescan);

    // A second saved scan gives the "Switch Scan" menu; the newest closure is the one that runs.
    OverviewView::Actions actions = someActions();
    actions.picker = {{ScanRoot::startupDisk(), QStringLiteral("Startup disk")},
                      {ScanRoot::folder("/home/ann"), QStringLiteral("ann")}};
    int first = 0;
    actions.onPick = [&first](const ScanRoot&) { ++first; };
    view.setActions(actions);
    // A QPointer turns null when its widget is deleted, so it tells a kept header from one that
    // was rebuilt.
    const QPointer<QWidget> header = view.findChild<QWidget*>("overviewHeader");
    auto* picker = view.findChild<QToolButton*>("drivePicker");
    QVERIFY(header && picker);
    int second = 0;
    actions.onPick = [&second](const ScanRoot&) { ++second; };
    // The same actions exist as before and just the closure differs, so the header must stay. The
    // picker found above is still used below, which also needs that.
    view.setActions(actions);
    QVERIFY(header);
    picker->menu()->actions()[1]->trigger();
    // The menu was built while the first closure was set. It must look up the closure when
    // triggered, or it would run the old one.
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);

    // Whether an action exists changes what is drawn, in the part that draws it.
    actions.onFixUnreadable = [] {};
    actions.onRescan = [] {};
    view.setActions(actions);
    QVERIFY(header);
    // The rescan action belongs to the screen's header, outside the overview header, which is why
    // the latter was left alone.
    QVERIFY(view.screenHeader()->onRescan);
    QCOMPARE(view.screenHeader()->title, QStringLiteral("Overview"));
    actions.onScanFolder = [] {};
    view.setActions(actions);
    // Scan Folder is a button in this header, so the header is rebuilt. The old one must be gone
    // as soon as setActions returns, since the test runs no events before it looks.
    QVERIFY(!header);
    QVERIFY(view.findChild<QPushButton*>("scanFolder"));
}

// The insight passes end after the screen is shown, each with a new model: the header and the bar
// stay as they are, and what changed is drawn again in its place.
void OverviewViewTest::aNewModelRedrawsOnlyWhatChanged() {
    ModelInputs in;
    in.known = false;
    in.cards = {card(InsightKind::developerClutter)};
    // Kept in its own variable: the view still points at this model until setModel replaces it.
    const auto pending = makeModel(in);
    OverviewView view(pending.get(), someActions());
    view.resize(1000, 700);
    view.show();
    QVERIFY(shown(view, "headline.pending"));
    const QPointer<QWidget> header = view.findChild<QWidget*>("overviewHeader");
    const QPointer<QWidget> bar = view.findChild<QWidget*>("storageBar");
    const QPointer<QWidget> cards = view.findChild<QWidget*>("overviewCards");
    QVERIFY(header && bar && cards);

    in.known = true;
    in.couldFree = 48'600'000'000;
    const auto found = makeModel(in);
    view.setModel(found.get());
    // Just the amount changed, so the cards must be the same widgets as before, not equal new
    // ones.
    QVERIFY(header && bar && cards);
    QVERIFY(!shown(view, "headline.pending"));
    QVERIFY(shown(view, "headline"));
    QCOMPARE(view.findChild<QLabel*>("headline")->accessibleName(), QStringLiteral("About 48.6 GB you could free"));

    // Three changes at once: one more card, nothing left to free, and an incomplete scan. The used
    // figure is the same, so the bar has no reason to change.
    in.cards.push_back(card(InsightKind::duplicates));
    in.couldFree = 0;
    in.result = startupResult(false);
    const auto more = makeModel(in);
    view.setModel(more.get());
    QVERIFY(header && bar);
    QVERIFY(!cards);
    QCOMPARE(view.findChildren<InsightCard*>().size(), 2);
    // A child added to a view that is already on the screen does not show by itself, so new cards
    // could be there and still be hidden.
    for (const InsightCard* card : view.findChildren<InsightCard*>()) QVERIFY(card->isVisibleTo(&view));
    QVERIFY(!view.findChild<QWidget*>("overviewHeadline"));
    QVERIFY(shown(view, "incompleteNote"));
}

void OverviewViewTest::onlyTheDuplicatesCardGetsTheCheck() {
    ModelInputs in;
    const QString check = QStringLiteral("Check for Duplicates");
    // Two cards carry the same action text, so the text alone cannot be what gives a card its
    // button.
    in.cards = {card(InsightKind::developerClutter, check), card(InsightKind::duplicates, check),
                card(InsightKind::bigForgotten)};
    const auto model = makeModel(in);
    std::vector<QString> opened;
    int checks = 0;
    OverviewView::Actions actions = someActions();
    actions.open = [&opened](const Destination& destination) { opened.push_back(destinationTitle(destination)); };
    actions.onCheckDuplicates = [&checks] { ++checks; };
    OverviewView view(model.get(), actions);
    QVERIFY(!view.findChild<QPushButton*>("card-developerClutter-action"));
    auto* action = view.findChild<QPushButton*>("card-duplicates-action");
    QVERIFY(action);
    action->click();
    QCOMPARE(checks, 1);
    // The button lies on a card that can itself be opened; a click on it must run the check and
    // not open the card's screen too.
    QVERIFY(opened.empty());

    // The model still has the action text, but with no closure to run there must be no button.
    OverviewView::Actions withoutCheck = someActions();
    OverviewView other(model.get(), withoutCheck);
    QVERIFY(!other.findChild<QPushButton*>("card-duplicates-action"));
}

void OverviewViewTest::cardsStandInOneRowOrInPairs_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("oneRow");
    QTest::newRow("1,800 wide") << 1800 << true;
    QTest::newRow("700 wide") << 700 << false;
}

void OverviewViewTest::cardsStandInOneRowOrInPairs() {
    QFETCH(int, width);
    QFETCH(bool, oneRow);
    ModelInputs in;
    // Uses the full list of kinds, in its order, because the grid positions below follow from it.
    for (InsightKind kind : allInsightKinds) in.cards.push_back(card(kind));
    const auto model = makeModel(in);
    OverviewView view(model.get(), someActions());
    view.resize(width, 800);
    view.show();
    // The row arrangement depends on the width, so the pending resize and layout events are
    // handled first.
    QCoreApplication::processEvents();
    QCOMPARE(view.cardsInOneRow(), oneRow);
    auto* grid = view.findChild<QWidget*>("card-developerClutter")->parentWidget();
    auto* layout = qobject_cast<QGridLayout*>(grid->layout());
    QVERIFY(layout);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(view.findChild<QWidget*>("card-bigForgotten")), &row, &column, &rowSpan,
                            &columnSpan);
    // Big and forgotten files are the third card, index 2. In pairs that is row 2 / 2 = 1 and
    // column 2 % 2 = 0; in one row it is column 2.
    QCOMPARE(row, oneRow ? 0 : 1);
    QCOMPARE(column, oneRow ? 2 : 0);
    // The seventh card stands alone on the last row.
    layout->getItemPosition(layout->indexOf(view.findChild<QWidget*>("card-emptyFolders")), &row, &column, &rowSpan,
                            &columnSpan);
    // Index 6 gives row 6 / 2 = 3 and column 0 in pairs.
    QCOMPARE(row, oneRow ? 0 : 3);
    QCOMPARE(column, oneRow ? 6 : 0);

    // Seven cards of 210 and six gaps of 12 need 1,470 + 72 = 1,542. That width still fits and
    // 1,541 does not.
    QVERIFY(OverviewView::cardsFitInOneRow(7, 7 * 210 + 6 * 12));
    QVERIFY(!OverviewView::cardsFitInOneRow(7, 7 * 210 + 6 * 12 - 1));
}

void OverviewViewTest::cloudStripOnlyWithCloudOrPhotos() {
    const auto none = makeModel({});
    OverviewView bare(none.get(), someActions());
    QVERIFY(!bare.findChild<QWidget*>("cloudStrip"));

    ModelInputs in;
    // An estimate for photos is enough for the strip; the list of cloud folders stays empty.
    in.photos = PhotosEstimate{51'000'000'000, QStringLiteral("12,345 items")};
    const auto withPhotos = makeModel(in);
    std::vector<QString> opened;
    OverviewView::Actions actions = someActions();
    actions.open = [&opened](const Destination& destination) { opened.push_back(destinationTitle(destination)); };
    OverviewView view(withPhotos.get(), actions);
    QVERIFY(view.findChild<QWidget*>("cloudStrip"));
    auto* photos = view.findChild<QAbstractButton*>("cloudStrip-photos");
    QVERIFY(photos);
    // The strip is drawn as a button with several parts, so the accessible name is what gives its
    // text in one piece.
    QCOMPARE(photos->accessibleName(), QStringLiteral("Photos library · ≈51 GB"));
    photos->click();
    QCOMPARE(opened.size(), std::size_t(1));
}

void OverviewViewTest::ageKeepsItselfCurrent() {
    ModelInputs in;
    in.now = scanTime + 59s;
    const auto model = makeModel(in);
    // The clock below reads this variable by reference, so the test moves time by changing it.
    auto now = scanTime + 59s;
    OverviewView::Actions actions = someActions();
    actions.clock = [&now] { return now; };
    OverviewView view(model.get(), actions);
    // Refreshing runs just while the view is shown, so a hidden screen does no repeated work.
    QVERIFY(!view.isRefreshing());
    view.show();
    QVERIFY(view.isRefreshing());
    QCOMPARE(model->scannedAgo(), QStringLiteral("just now"));
    // 59 + 30 is 89 seconds, past the first full minute. Calling refreshAgo directly saves waiting
    // for the next refresh.
    now += 30s;
    view.refreshAgo();
    QCOMPARE(model->scannedAgo(), QStringLiteral("1 min ago"));
    // The model's new text must also reach the label that is already drawn.
    QVERIFY(view.findChild<QLabel*>("overview.sizeLine")->text().contains(QStringLiteral("1 min ago")));
    view.hide();
    QVERIFY(!view.isRefreshing());

    // A clock behind the scan reads "just now".
    now = scanTime - 3600s;
    view.refreshAgo();
    QCOMPARE(model->scannedAgo(), QStringLiteral("just now"));
}

void OverviewViewTest::sampleOverviewReadsAsTheSampleScan() {
    const auto model = SampleOverview::model(false);
    OverviewView::Actions actions = someActions();
    // The sample has its own present time; with the usual test clock its age could read
    // differently.
    actions.clock = &SampleOverview::now;
    OverviewView view(model.get(), actions);
    view.resize(1000, 760);
    view.show();
    QCOMPARE(view.findChild<QLabel*>("headline")->accessibleName(), QStringLiteral("About 48.6 GB you could free"));
    const QString sizeLine = view.findChild<QLabel*>("overview.sizeLine")->text();
    QVERIFY2(sizeLine.contains(QStringLiteral("612 GB")) && sizeLine.contains(QStringLiteral("1 TB")) &&
                 sizeLine.contains(QStringLiteral("2 min ago")),
             qPrintable(sizeLine));
    // The pattern allows letters after "card-" and nothing more, so the cards are counted but not
    // their buttons, such as "card-duplicates-action".
    QCOMPARE(view.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^card-[a-zA-Z]+$"))).size(), 4);
    QVERIFY(view.findChild<QWidget*>("cloudStrip-photos"));
    QVERIFY(!view.findChild<QWidget*>("unreadableBanner"));

    const auto incomplete = SampleOverview::model(true);
    OverviewView second(incomplete.get(), actions);
    // The incomplete sample also records unreadable items, so both notes appear.
    QVERIFY(second.findChild<QWidget*>("incompleteNote"));
    QVERIFY(second.findChild<QWidget*>("unreadableBanner"));
}

void OverviewViewTest::segmentsFromRealCategoryTotals_data() {
    using Files = CategoryFiles;
    using Segments = std::vector<StorageSegment>;
    QTest::addColumn<Files>("files");
    QTest::addColumn<std::optional<uint64_t>>("used");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<Segments>("segments");
    QTest::addColumn<bool>("overflow");
    // Documents add up to 4,096 + 4,096 = 8,192, equal to developer, which comes first although a
    // document was listed first. The 20,480 used less 16,384 leaves a rest of 4,096.
    QTest::newRow("a rest after the categories")
        << Files{{ItemCategory::documents, 4'096}, {ItemCategory::developer, 8'192}, {ItemCategory::documents, 4'096}}
        << std::optional<uint64_t>(20'480) << false
        << Segments{{ItemCategory::developer, 8'192}, {ItemCategory::documents, 8'192}, {std::nullopt, 4'096}} << false;
    // The files add up to 12,288, more than the 10,000 reported. There is no rest, since the
    // difference would be negative, and the overflow note appears instead.
    QTest::newRow("more than the volume reports")
        << Files{{ItemCategory::apps, 8'192}, {ItemCategory::videoAudio, 4'096}} << std::optional<uint64_t>(10'000)
        << false << Segments{{ItemCategory::apps, 8'192}, {ItemCategory::videoAudio, 4'096}} << true;
    // The files are listed the other way round, so the expected order comes from the categories
    // and not from the listing.
    QTest::newRow("equal bytes: documents before other")
        << Files{{ItemCategory::other, 4'096}, {ItemCategory::documents, 4'096}} << std::optional<uint64_t>(8'192)
        << false << Segments{{ItemCategory::documents, 4'096}, {ItemCategory::other, 4'096}} << false;
    // The 1,000,000 is passed but describes the whole drive. Used for a folder, it would add a
    // large rest that is not in it.
    QTest::newRow("a folder has no used figure")
        << Files{{ItemCategory::photosImages, 4'096}} << std::optional<uint64_t>(1'000'000) << true
        << Segments{{ItemCategory::photosImages, 4'096}} << false;
    // The remaining 4,096 bytes match the used figure exactly, so there is neither a rest nor an
    // overflow.
    QTest::newRow("empty files make no segment")
        << Files{{ItemCategory::system, 0}, {ItemCategory::installersArchives, 4'096}}
        << std::optional<uint64_t>(4'096) << false << Segments{{ItemCategory::installersArchives, 4'096}} << false;
}

void OverviewViewTest::segmentsFromRealCategoryTotals() {
    using Files = CategoryFiles;
    // QFETCH needs the same type the column was added with, or the test stops.
    QFETCH(Files, files);
    QFETCH(std::optional<uint64_t>, used);
    QFETCH(bool, folder);
    QFETCH(std::vector<StorageSegment>, segments);
    QFETCH(bool, overflow);
    const ScanResult result = resultWithFiles(files, used, folder);
    OverviewViewModel model(result, std::nullopt, {}, 0, 0, true, {}, "/home/ann", std::nullopt, false, scanTime);
    // Compares the whole list, so the order and the place of the rest at the end count as well as
    // the sizes.
    QCOMPARE(model.storageSegments, segments);
    QCOMPARE(model.overflowNote.has_value(), overflow);
}
