/*
 * Draws the insight cards, their placeholder views, the cloud strip and three insight screens from
 * made-up data, and writes each as a picture with a text dump beside it. initTestCase() settles
 * the application's style, locale and output folder first, since every row relies on them. Each
 * row of pieces_data() then names a piece and an appearance; pieces() builds that piece on a fresh
 * page and hands it to save(). The piece's name is both the key that picks the branch and the stem
 * of the written files. The palette belongs to the whole application, so each row sets its own.
 */
#include "Sondrel/gallery/InsightGalleryTest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/gallery/GalleryDump.h"
#include "Sondrel/insights/view/CloudStrip.h"
#include "Sondrel/insights/view/ClutterView.h"
#include "Sondrel/insights/view/DuplicatesCheckingView.h"
#include "Sondrel/insights/view/InsightCard.h"
#include "Sondrel/insights/view/InsightComputingView.h"
#include "Sondrel/insights/view/ListAreaBar.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;
using Tarnwick::ClutterLabel;

namespace {

// The macro must expand to a string literal, so the folder is fixed at compile time.
QString screensFolder() { return QStringLiteral(VELORIN_SCREENS_DIR); }

// Writes the picture and the dump in both appearances. A failing QVERIFY here leaves only this
// function: the row is marked failed, but the caller goes on.
void save(QWidget& widget, const QString& name, bool dark) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.setAutoFillBackground(true);
    widget.show();
    // Queued layout and paint work gets its turn first, so the picture and the dump show the same
    // settled widget.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QString base = QDir(screensFolder()).filePath(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    QVERIFY(widget.grab().toImage().save(base + ".png"));
    QFile dump(base + ".txt");
    QVERIFY(dump.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // join() puts line feeds only between lines, so the last one is added here.
    dump.write((Testing::galleryDumpLines(widget).join('\n') + '\n').toUtf8());
}

InsightCardModel card(InsightKind kind, std::optional<uint64_t> total, QString subtitle, QStringList chips = {}) {
    InsightCardModel made;
    made.id = kind;
    made.total = total;
    made.subtitle = {std::move(subtitle), {}};
    made.chips = std::move(chips);
    return made;
}

// The shown name is what follows the last slash: "/home/sam/code/engine/target" gives "target". A
// path without a slash is used whole, as npos + 1 wraps to 0.
InsightRow row(const std::string& path, uint64_t allocated, std::optional<QString> detail = std::nullopt) {
    return InsightRow{path.substr(path.rfind('/') + 1), path, 1, {allocated, allocated}, {}, std::move(detail)};
}

// Safe groups of 14.2 and 8.2 GB, review groups of 30.1 and 8.7 GB.
std::vector<ClutterGroup> sampleGroups() {
    const std::string deep = "/home/sam/projects/client-work/2024/a-very-long-project-name/packages/frontend/web";
    // A group's figure is the sum of its rows: 9.2 + 5.0 = 14.2 GB for node_modules. The safe
    // groups add up to 14.2 + 8.2 = 22.4 GB, which pieces() repeats by hand on the
    // developerClutter card, so change both together. The last group covers a rule without rows.
    return {
        {"Rust build output", ClutterLabel::reviewFirst, "Compiled code that cargo builds again when needed.",
         {row("/home/sam/code/engine/target", 20'100'000'000, "Modified Mar 2024"),
          row("/home/sam/code/tools/target", 10'000'000'000)}},
        {"node_modules", ClutterLabel::safeToRebuild, "Packages that npm, yarn or pnpm install again from the lock file.",
         {row(deep + "/node_modules", 9'200'000'000), row("/home/sam/code/site/node_modules", 5'000'000'000)}},
        {"Old toolchains", ClutterLabel::reviewFirst, "Compilers you may still use: check before removing them.",
         {row("/home/sam/.rustup/toolchains/1.70-x86_64", 8'700'000'000, "Modified Jan 2023")}},
        {"Gradle caches", ClutterLabel::safeToRebuild, "Downloaded dependencies; Gradle fetches them again.",
         {row("/home/sam/.gradle/caches", 8'200'000'000)}},
        {"Empty rule", ClutterLabel::safeToRebuild, "A rule that matched nothing here.", {}},
    };
}

} // namespace

void InsightGalleryTest::initTestCase() {
    QApplication::setStyle(new Sondrel::AppStyle);
    // Default-constructed locales now follow en_GB, whatever the machine is set to.
    QLocale::setDefault(QLocale("en_GB"));
    // Neither QImage::save nor QFile creates a missing folder.
    QVERIFY(QDir().mkpath(screensFolder()));
}

void InsightGalleryTest::pieces_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<bool>("dark");
    // A new name needs its own branch in pieces(): one that matches none falls through to the last
    // branch and is drawn as the largest-files list.
    for (const char* piece : {"insightCards", "insightPlaceholders", "cloudStrip", "clutterScreen", "emptyFoldersScreen", "insightListScreen"}) {
        QTest::newRow(QByteArray(piece) + "-light") << QString(piece) << false;
        QTest::newRow(QByteArray(piece) + "-dark") << QString(piece) << true;
    }
}

void InsightGalleryTest::pieces() {
    QFETCH(QString, piece);
    QFETCH(bool, dark);
    // Set before any widget is built, so colours read during construction already belong to this
    // appearance.
    QApplication::setPalette(Theme::appearancePalette(dark));
    const InsightCard::Format format = [](uint64_t bytes) { return formatByteCount(bytes, false); };
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    // Work given to these waits until runAll(). They are declared before the model, which holds
    // their addresses, so they outlive it.
    ManualExecutor gui;
    ManualExecutor background;
    ManualExecutor utility;
    AppModel model(nullptr, AppModel::Executors{&gui, &background, &utility});

    if (piece == "insightCards") {
        auto* grid = new QGridLayout;
        grid->setSpacing(14);
        InsightCardModel clutter = card(InsightKind::developerClutter, 22'400'000'000, "Safe to delete: tools rebuild these when needed.",
                                        {"node_modules · 14.2 GB", "Gradle caches · 8.2 GB", "+3"});
        clutter.badge = ClutterLabel::safeToRebuild;
        InsightCardModel duplicates = card(InsightKind::duplicates, std::nullopt, "Files with exactly the same content.");
        duplicates.valueText = "Not checked";
        duplicates.action = "Check for Duplicates";
        const std::vector<InsightCardModel> cards{
            clutter,
            duplicates,
            card(InsightKind::bigForgotten, 41'000'000'000, "Big files not opened for a year.", {"backup-2019.tar", "+4"}),
            card(InsightKind::oldInstallers, 3'200'000'000, "Installers older than 30 days.", {"ubuntu-22.04.iso"}),
            card(InsightKind::largestFiles, 91'000'000'000, "The 200 largest files."),
            card(InsightKind::byType, std::nullopt, "What kinds of files take the space."),
            card(InsightKind::emptyFolders, 1'234, "Folders with nothing in them."),
        };
        // Four cards to a row: index 5 lands in row 1, column 1. The seven cards leave row 1,
        // column 3 free for the narrow card below; an eighth would share its cell.
        int index = 0;
        for (const InsightCardModel& model : cards) {
            // Stays empty for cards without an action; here only the duplicates card gets a
            // handler.
            std::function<void()> onAction;
            if (model.action) onAction = [] {};
            grid->addWidget(new InsightCard(model, format, [] {}, onAction), index / 4, index % 4);
            ++index;
        }
        InsightCardModel narrow = clutter;
        narrow.id = InsightKind::developerClutter;
        auto* narrowCard = new InsightCard(narrow, format, [] {});
        // The dump lists widgets by objectName, so this tells the narrow card from the full-width
        // one with the same content.
        narrowCard->setObjectName("card-narrow");
        // Narrower than an even quarter of the page, (1100 - 40 - 3 * 14) / 4, or about 254.
        narrowCard->setFixedWidth(210);
        grid->addWidget(narrowCard, 1, 3);
        column->addLayout(grid);
        page.resize(1100, 560);
    } else if (piece == "insightPlaceholders") {
        auto* row = new QHBoxLayout;
        row->addWidget(new InsightComputingView(InsightKind::largestFiles));
        row->addWidget(new DuplicatesCheckingView({0, 0, 0}));
        row->addWidget(new DuplicatesCheckingView({1'234, 56, 0}));
        column->addLayout(row);
        page.resize(1000, 240);
    } else if (piece == "cloudStrip") {
        auto summary = [](std::string name, std::string path, uint64_t total, uint64_t local) {
            Tarnwick::CloudSummary made;
            made.location.displayName = std::move(name);
            made.location.path = std::move(path);
            made.total = {total, total};
            made.onThisMac = {local, local};
            return made;
        };
        // Covers a folder partly local (2 of 10 GB), one wholly local and one with nothing local.
        column->addWidget(new CloudStrip({summary("Dropbox", "/home/sam/Dropbox", 10'000'000'000, 2'000'000'000),
                                          summary("Nextcloud", "/home/sam/Nextcloud", 48'300'000'000, 48'300'000'000),
                                          summary("OneDrive", "/home/sam/OneDrive", 1'200'000'000, 0)},
                                         PhotosEstimate{63'500'000'000, "About 21,400 photos and videos"}, format, {}));
        // Takes up the spare height, so the strip stays at the top.
        column->addStretch(1);
        page.resize(900, 160);
    } else if (piece == "clutterScreen") {
        model.setClutterGroups(sharedGroups(sampleGroups()));
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ClutterView(model));
        // Background work runs first, so that anything it queues for the gui executor is run by
        // the next line. In the other order it would still be waiting when the picture is taken.
        background.runAll();
        gui.runAll();
        page.resize(760, 640);
    } else {
        const InsightKind kind = piece == "emptyFoldersScreen" ? InsightKind::emptyFolders : InsightKind::largestFiles;
        // Only the largest-files picture has items left out; the figure is set before the bar is
        // built on the model.
        if (kind == InsightKind::largestFiles) model.setLargestLeftOut(LeftOut{3, 12'400'000'000});
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ListAreaBar(&model, kind));
        column->addWidget(new InsightComputingView(kind), 1);
        page.resize(760, 300);
    }
    save(page, piece, dark);
}
