/*
 * Checks when the export commands are enabled and what running them produces. A fixture puts the
 * app model on a screen named by a string, and the tests then go through the registered command's
 * own `enabled` and `run`, as the data rows dictate. The save panel is replaced by a callback that
 * answers with a path in a temporary folder. Queued work is pumped round by round until the file
 * or the copied picture is there.
 */
#include "Sondrel/commands/ExportCommandsTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/CommandsFixture.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/MemoryPasteboard.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// The order counts: `enabledStates` collects the enabled ids in this order and compares the whole
// list, so the expected rows must follow it too.
const QStringList exportCommands{"exportCSV", "exportPDF", "exportImage", "copyImage"};

// The registry is built on the first call and kept, so the returned reference stays valid. An
// unknown id ends the whole run through `qFatal` instead of failing one row.
const AppCommand& command(const QString& id) {
    static const CommandRegistry registry(CommandRegistry::builtInCommands(ShortcutTable::linux()));
    const AppCommand* found = registry.command(id.toStdString());
    if (found == nullptr) qFatal("no command %s", qPrintable(id));
    return *found;
}

// The name is what follows the last slash, so a path ending in "/a.mov" gives "a.mov". Without a
// slash, `npos + 1` wraps to 0 and the whole path becomes the name.
InsightRow rowAt(const std::string& path) {
    InsightRow row;
    row.setPath(path);
    row.setName(path.substr(path.rfind('/') + 1));
    row.size = {1024, 4096};
    return row;
}

// A model showing the commands' tree on `screen`: "none" (no scan), "overview", "list", "emptyList",
// "exploreWithoutModel", "explore", "exporting" (the Overview while an export makes its bytes).
struct ExportFixture : CommandsFixture {
    // Apart from "none", the screens share the same tree and insight rows, and then differ by
    // destination or flag. "overview" matches no branch and stays where `show` leaves the model; a
    // misspelt screen name would do the same without complaint.
    explicit ExportFixture(const QString& screen) {
        if (screen == "none") return;
        show(CommandsTree::result());
        const std::string root = CommandsTree::rootPath;
        model->setInsightRows({{InsightKind::largestFiles, sharedRows({rowAt(root + "/a.mov")})},
                               {InsightKind::oldInstallers, sharedRows({})}});
        if (screen == "list") model->setDestination(Destination::insight(InsightKind::largestFiles));
        if (screen == "emptyList") model->setDestination(Destination::insight(InsightKind::oldInstallers));
        if (screen == "exploreWithoutModel" || screen == "explore") model->setDestination(Destination::explore());
        // This call is the sole difference from "exploreWithoutModel", and it is what the picture
        // commands wait for. It dereferences the active scan, so it has to come after `show`.
        if (screen == "explore") model->exploreModel(*model->activeScan());
        if (screen == "exporting") model->setIsExporting(true);
    }
    // Alternates the fixture's queues with Qt's events, since finishing may need both. After 500
    // rounds it gives up, so a stuck export becomes a failed check, not a hang. The condition is
    // tested first: if it already holds, no work is run.
    bool runUntil(const std::function<bool()>& finished) {
        for (int round = 0; round < 500 && !finished(); ++round) {
            runAll();
            QCoreApplication::processEvents();
        }
        return finished();
    }
};

// A file that can't be opened reads as empty, which fails the caller's check for a non-empty
// prefix.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ExportCommandsTest::enabledStates_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("on");
    QTest::newRow("no scan") << "none" << QStringList{};
    QTest::newRow("the Overview") << "overview" << QStringList{"exportPDF", "exportImage", "copyImage"};
    QTest::newRow("a list with rows") << "list" << exportCommands;
    QTest::newRow("a list without rows") << "emptyList" << QStringList{"exportPDF", "exportImage", "copyImage"};
    QTest::newRow("Explore before its model is made") << "exploreWithoutModel" << QStringList{"exportPDF"};
    QTest::newRow("Explore") << "explore" << QStringList{"exportPDF", "exportImage", "copyImage"};
    QTest::newRow("while another export makes its bytes") << "exporting" << QStringList{};
}

void ExportCommandsTest::enabledStates() {
    QFETCH(QString, screen);
    QFETCH(QStringList, on);
    ExportFixture fixture(screen);
    QStringList enabled;
    for (const QString& id : exportCommands)
        if (command(id).enabled(*fixture.model)) enabled << id;
    QCOMPARE(enabled, on);
}

void ExportCommandsTest::runningTheCommandExports_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("screen");
    // -1 marks a command that must open no panel; `name` and `type` then go unchecked.
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("the list as CSV") << "exportCSV" << "list" << int(ReportWriter::Panel::csv) << "Largest files.csv"
                                     << "text/csv" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("the PDF report") << "exportPDF" << "overview" << int(ReportWriter::Panel::pdf)
                                    << "data 1970-01-01.pdf" << "application/pdf" << QByteArray("%PDF-");
    QTest::newRow("the Explore picture") << "exportImage" << "explore" << int(ReportWriter::Panel::image)
                                         << "data 1970-01-01.png" << "image/png" << QByteArray("\x89PNG");
    QTest::newRow("the picture copied") << "copyImage" << "overview" << -1 << "" << "" << QByteArray("\x89PNG");
}

void ExportCommandsTest::runningTheCommandExports() {
    QFETCH(QString, id);
    QFETCH(QString, screen);
    QFETCH(int, panel);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QByteArray, starts);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export"));
    ExportFixture fixture(screen);
    AppModel& model = *fixture.model;
    std::vector<int> panels;
    QString askedName, askedType;
    // Choosing a panel and answering it are two calls: the outer one records which panel was asked
    // for, the inner one records the proposed name and type and answers at once. The path is the
    // same whatever name is proposed, so the proposal is checked apart from the written file.
    model.chooseReportPlace = [&](ReportWriter::Panel asked) -> ReportWriter::Chooser {
        panels.push_back(int(asked));
        return [&](const QString& proposed, const QString& contentType, ReportWriter::ChoiceDone done) {
            askedName = proposed;
            askedType = contentType;
            done(ReportWriter::Choice{path, {}});
        };
    };
    QVERIFY(command(id).enabled(model));
    command(id).run(model);
    const auto pasteboard = std::static_pointer_cast<MemoryPasteboard>(model.pasteboard);
    if (panel < 0) {
        // This relies on `run` having set the exporting flag before it returns. Otherwise the
        // condition would hold at once and the pasteboard would be read before the picture is
        // there.
        QVERIFY(fixture.runUntil([&] { return !model.isExporting(); }));
        QVERIFY(panels.empty());
        QVERIFY(pasteboard->png().startsWith(starts));
        return;
    }
    // Both halves are needed: the flag alone is also false before an export starts, and the file
    // alone may exist before its writing has ended.
    QVERIFY(fixture.runUntil([&] { return QFile::exists(path) && !model.isExporting(); }));
    QCOMPARE(panels, std::vector<int>{panel});
    QCOMPARE(askedName, name);
    QCOMPARE(askedType, type);
    QVERIFY(contentsOf(path).startsWith(starts));
    QVERIFY(!model.actionProblem().has_value());
}
