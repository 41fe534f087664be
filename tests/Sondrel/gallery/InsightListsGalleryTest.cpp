/*
 * Renders the insight list widgets to PNG files, once per appearance, and checks a few facts about
 * them on the way. The helpers at the top build made-up rows and duplicate groups; pieces() feeds
 * them to real views over one AppModel and passes the finished widgets to save(), which grabs and
 * stores them. The model's executors are manual, so work queued on them waits until runAll() runs
 * it on the test's own thread. The blocks in pieces() share that model, so a destination or
 * selection set in one can reach the next.
 */
#include "Sondrel/gallery/InsightListsGalleryTest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/explore/view/FolderTreeView.h"
#include "Sondrel/insights/view/CustomMinimumSheet.h"
#include "Sondrel/insights/view/DuplicatesFilterBar.h"
#include "Sondrel/insights/view/DuplicatesView.h"
#include "Sondrel/insights/view/InsightPathBar.h"
#include "Sondrel/insights/view/InsightTableView.h"
#include "Sondrel/insights/view/SelectableInsightRow.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/kit/TagPill.h"
#include "Sondrel/shell/style/Typography.h"

using namespace Sondrel;

namespace {

QString screensFolder() { return QStringLiteral(VELORIN_SCREENS_DIR); }

// The model is built with pointers to the three executors, so they are declared before it and
// outlive it; the destructor ends the model first.
struct Fixture {
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    std::unique_ptr<AppModel> model;

    Fixture() { model = std::make_unique<AppModel>(nullptr, AppModel::Executors{&gui, &userInitiated, &utility}); }
    ~Fixture() { model.reset(); }
    // Both executors are drained in every pass, since + evaluates both sides where || could skip
    // one. A job run on one may queue work on the other, so the loop ends only after a pass in
    // which neither ran anything. The utility executor is left alone: jobs queued there stay
    // queued.
    void runAll() {
        while (userInitiated.runAll() + gui.runAll() > 0) {}
    }
};

// Takes the name from what follows the last slash: /opt/games/level-data.pak gives level-data.pak.
// A path with no slash gives the whole path, because npos + 1 wraps to 0.
InsightRow row(std::string path, uint64_t bytes, std::vector<ItemTag> tags = {}, std::optional<QString> detail = {}) {
    InsightRow made;
    made.setPath(path);
    made.setName(path.substr(path.rfind('/') + 1));
    // Both size figures get the same number, so a picture shows the same amount whichever of the
    // two a view reads.
    made.size = {bytes, bytes};
    made.tags = std::move(tags);
    made.detail = std::move(detail);
    return made;
}

// Mixes rows with and without tags and detail text, and sizes from 140 MB to 64 GB, so that one
// table picture covers all these cases.
SharedRows largestRows() {
    return std::make_shared<const std::vector<InsightRow>>(std::vector<InsightRow>{
        row("/home/sample/Movies/Trip 2025 export.mov", 8'400'000'000, {}, QStringLiteral("Last opened 3 months ago")),
        row("/home/sample/Downloads/Docker.dmg", 1'200'000'000, {ItemTag::duplicate}, QStringLiteral("Never opened")),
        row("/home/sample/Backups/Wedding album.zip", 3'100'000'000, {ItemTag::hardLink}),
        row("/home/sample/Music/Sample library.aif", 2'600'000'000, {ItemTag::cloudOnly}),
        row("/home/sample/.local/share/containers/storage/overlay.img", 12'000'000'000, {}, QStringLiteral("System area")),
        row("/home/sample/Documents/Annual report.pdf", 140'000'000, {}, QStringLiteral("Last opened yesterday")),
        row("/opt/games/level-data.pak", 4'900'000'000),
        row("/home/sample/VMs/Windows 11.qcow2", 64'000'000'000, {ItemTag::mayShareStorage}),
    });
}

SharedRows emptyFolderRows() {
    std::vector<InsightRow> rows;
    for (const char* path : {"/home/sample/Projects/old/build", "/home/sample/Pictures/2019/unsorted",
                             "/home/sample/Downloads/New Folder", "/home/sample/.cache/thumbnails/fail"})
        rows.push_back(row(path, 0));
    return std::make_shared<const std::vector<InsightRow>>(std::move(rows));
}

SharedRows emptyFileRows() {
    return std::make_shared<const std::vector<InsightRow>>(
        std::vector<InsightRow>{row("/home/sample/notes.txt", 0), row("/home/sample/Projects/app/.keep", 0)});
}

DuplicateGroupRow group(std::string id, std::string name, uint64_t perCopy, std::vector<std::string> folders,
                        bool verified, bool shared = false) {
    DuplicateGroupRow made;
    made.id = std::move(id);
    // Copied, not moved like the id, because the loop below still needs the name to build the
    // paths.
    made.name = name;
    made.sizePerCopy = perCopy;
    // One copy stays, so the Wedding album at 2.1 GB in three folders frees 2 × 2.1 = 4.2 GB. An
    // unverified group counts as 0. A verified group needs at least one folder, as size() - 1 is
    // unsigned.
    made.estimatedFreed = verified ? perCopy * (folders.size() - 1) : 0;
    made.isVerified = verified;
    made.hasSharedStorage = shared;
    // Only a folder path containing Dropbox adds the synced tag: in the data below that is the
    // second copy of d1. The Nextcloud and OneDrive copies get the duplicate tag alone.
    for (const std::string& folder : folders)
        made.copies.push_back(row(folder + "/" + name, perCopy,
                                  folder.find("Dropbox") != std::string::npos
                                      ? std::vector<ItemTag>{ItemTag::duplicate, ItemTag::synced}
                                      : std::vector<ItemTag>{ItemTag::duplicate}));
    return made;
}

// Lays the widget out as if shown, but without a window on screen, which is why the attribute is
// set before show(). The grabbed image is returned so that callers can check it is not null.
QImage save(QWidget& widget, const QString& name, bool dark) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.setAutoFillBackground(true);
    widget.show();
    // Two rounds, because handling the first can post further events, such as layout requests,
    // that should be done before the grab.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    image.save(QDir(screensFolder()).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
    return image;
}

} // namespace

void InsightListsGalleryTest::initTestCase() {
    // QApplication takes ownership of the style, so nothing deletes it here.
    QApplication::setStyle(new Sondrel::AppStyle);
    QVERIFY(QDir().mkpath(screensFolder()));
    // Pins the default locale, so that text formatted with it does not vary with the machine's
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void InsightListsGalleryTest::pieces_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void InsightListsGalleryTest::pieces() {
    QFETCH(bool, dark);
    // Set before any widget is built, so that construction and drawing both happen under this
    // row's appearance.
    QApplication::setPalette(Theme::appearancePalette(dark));
    Fixture f;
    f.model->setDestination(Destination::insight(InsightKind::largestFiles));

    {
        InsightTableView table(*f.model, {InsightKind::largestFiles,
                                          InsightTableSection::sections(InsightKind::largestFiles, largestRows(), nullptr),
                                          false});
        table.resize(980, 300);
        // With the Rows flag, the single index in column 0 selects the whole third row of the
        // model, so the picture includes a selected row.
        table.table().selectionModel()->select(table.table().model()->index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(!save(table, QStringLiteral("insightTable-largestFiles"), dark).isNull());
    }
    {
        // The empty files go in as a second list, where the largest-files table passes null.
        InsightTableView table(*f.model, {InsightKind::emptyFolders,
                                          InsightTableSection::sections(InsightKind::emptyFolders, emptyFolderRows(),
                                                                        emptyFileRows()),
                                          false});
        table.resize(980, 260);
        QVERIFY(!save(table, QStringLiteral("insightTable-emptyFolders"), dark).isNull());
    }
    {
        f.model->setDestination(Destination::insight(InsightKind::developerClutter));
        const std::vector<InsightRow> clutter{
            row("/home/sample/Projects/web/node_modules", 912'000'000, {ItemTag::safeToRebuild}),
            row("/home/sample/Projects/app/target", 2'400'000'000, {ItemTag::safeToRebuild}),
            row("/home/sample/.cache/pip", 310'000'000, {ItemTag::safeToRebuild}),
        };
        // The page lives on the stack and becomes the parent of the row widgets and the path bar
        // its layouts take in, so they are deleted with it at the end of the block.
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 12, 0, 0);
        column->setSpacing(2);
        for (const InsightRow& r : clutter) {
            auto* content = new QWidget;
            auto* line = new QHBoxLayout(content);
            line->setContentsMargins(0, 0, 0, 0);
            auto* name = new QLabel(QString::fromStdString(std::string(r.name())));
            name->setFont(Typography::body());
            line->addWidget(name);
            auto* where = new QLabel(QString::fromStdString(r.path()));
            QPalette secondary = where->palette();
            secondary.setColor(QPalette::WindowText, Theme::current().secondary());
            where->setPalette(secondary);
            // The stretch factor gives the path label the spare width, which pushes the pill and
            // the size to the right edge.
            line->addWidget(where, 1);
            line->addWidget(new TagPill(ItemTag::safeToRebuild));
            line->addWidget(new QLabel(formatByteCount(r.size.allocated, false)));
            auto* wrapped = new SelectableInsightRow(*f.model, r, content);
            auto* holder = new QHBoxLayout;
            holder->setContentsMargins(12, 0, 12, 0);
            holder->addWidget(wrapped);
            column->addLayout(holder);
        }
        column->addStretch(1);
        column->addWidget(new InsightPathBar(*f.model));
        // Selects the 2.4 GB target folder only after the rows and the path bar exist, so the
        // picture depends on them following the model they share.
        f.model->setInsightSelection({clutter[1]});
        page.resize(760, 170);
        QVERIFY(!save(page, QStringLiteral("insightRows"), dark).isNull());
    }
    {
        f.model->setDestination(Destination::insight(InsightKind::duplicates));
        auto groups = std::make_shared<const std::vector<DuplicateGroupRow>>(std::vector<DuplicateGroupRow>{
            group("d1", "Trip 2025 export.mov", 4'200'000'000, {"/home/sample/Movies", "/home/sample/Dropbox/Shared"}, true, true),
            group("d2", "Wedding album.zip", 2'100'000'000, {"/home/sample/Backups", "/home/sample/Downloads", "/home/sample/Old"}, true),
            group("d3", "Docker.dmg", 1'200'000'000, {"/home/sample/Installers", "/home/sample/Downloads"}, true),
            group("d4", "Sample library.aif", 900'000'000, {"/home/sample/Music", "/home/sample/Music/Copy"}, true),
        });
        auto possible = std::make_shared<const std::vector<DuplicateGroupRow>>(std::vector<DuplicateGroupRow>{
            group("possible:1", "Annual report.pdf", 14'000'000, {"/home/sample/Nextcloud/Work", "/home/sample/OneDrive/Work"}, false)});
        // The view gets the fixture's manual executors, so what setInputs() queues there waits for
        // runAll(). Without that call the list would not be ready for the check and the picture.
        DuplicatesView view(f.model.get(), f.userInitiated, f.gui);
        view.resize(900, 640);
        view.setInputs({groups, possible, false, DuplicateSort::spaceFreed});
        f.runAll();
        // The second copy of the second group: the Wedding album in Downloads.
        f.model->setInsightSelection({groups->at(1).copies[1]});
        QCOMPARE(view.shown().size(), size_t(2));
        QVERIFY(!save(view, QStringLiteral("duplicatesList"), dark).isNull());

        // Callbacks with fixed answers (no value, one line of text, false) and three that do
        // nothing, so the bars can be drawn without a search behind them.
        const DuplicatesFilterBar::Search search{
            [] { return std::optional<std::string>(); },
            [] { return QStringLiteral("Your home folder, except hidden folders and developer clutter"); },
            [] { return false; }, [](bool) {}, [] {}, [] {}};
        // Built only to be measured and never shown. Its answers place the bars around the layout
        // limits: with 900 for one row and 600 for two, the widths would be 920, 610 and 540, the
        // last too narrow even for two rows.
        DuplicatesFilterBar probe(*f.model, search);
        const int wide = probe.widthNeeded(DuplicatesFilterBar::Layout::oneRow);
        const int medium = probe.widthNeeded(DuplicatesFilterBar::Layout::twoRows);
        const std::vector<std::pair<QString, int>> widths{{QStringLiteral("duplicatesFilterWide"), wide + 20},
                                                          {QStringLiteral("duplicatesFilterMedium"), medium + 10},
                                                          {QStringLiteral("duplicatesFilterNarrow"), medium - 60}};
        for (const auto& [name, width] : widths) {
            DuplicatesFilterBar bar(*f.model, search);
            bar.resize(width, 40);
            bar.setAttribute(Qt::WA_DontShowOnScreen);
            bar.show();
            // heightForWidth() gives -1 when a widget's height does not depend on its width; the
            // size hint is used then.
            bar.resize(width, bar.heightForWidth(width) > 0 ? bar.heightForWidth(width) : bar.sizeHint().height());
            QCoreApplication::processEvents();
            // The layout is read only after the events ran, when the bar has settled at its width.
            // The height then follows from it: 48 for one row, 84 for two, 120 for the remaining
            // case.
            bar.resize(width, bar.chosenLayout() == DuplicatesFilterBar::Layout::oneRow ? 48
                              : bar.chosenLayout() == DuplicatesFilterBar::Layout::twoRows ? 84 : 120);
            QVERIFY(!save(bar, name, dark).isNull());
        }
        // No size is fixed for the sheet, so adjustSize() gives it the one its content asks for.
        CustomMinimumSheet sheet(25'000'000, [](uint64_t) {});
        sheet.adjustSize();
        QVERIFY(!save(sheet, QStringLiteral("customMinimum"), dark).isNull());
    }
}
