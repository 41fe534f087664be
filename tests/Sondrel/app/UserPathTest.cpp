#include "Sondrel/app/UserPathTest.h"

#include <sys/stat.h>

#include <deque>
#include <memory>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/shell/AppLaunch.h"
#include "Sondrel/shell/AppMenuBar.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/SidebarView.h"

using namespace Sondrel;

namespace {

// Scans, rescans and the first insight pass of a small folder take well under a second; the margin is
// for a loaded machine and the address sanitizer.
constexpr int patience = 60'000;

QString scanned() { return QDir::home().filePath(QStringLiteral("Scanme")); }
QString dataHome() { return QDir::home().filePath(QStringLiteral(".local/share")); }

// A file of `bytes` bytes that are not all zero, so that every block is really on disk.
void writeFile(const QString& path, qsizetype bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(QByteArray(bytes, 'v')), bytes);
}

// What the folder occupies on disk: its files' blocks, as the scan counts them.
uint64_t onDisk(const QString& folder) {
    uint64_t total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat status {};
        if (::lstat(QFile::encodeName(it.next()).constData(), &status) == 0) total += uint64_t(status.st_blocks) * 512;
    }
    return total;
}

// Answers the application-modal alerts that come up, in order, with the button of each given title.
class AlertAnswers : public QObject {
public:
    explicit AlertAnswers(std::deque<QString> titles) : titles_(std::move(titles)) {
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start(20);
    }
    bool done() const { return titles_.empty(); }
    const QStringList& seen() const { return seen_; }

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || titles_.empty()) return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() != titles_.front()) continue;
            seen_ << box->text();
            titles_.pop_front();
            button->click();
            return;
        }
    }

    std::deque<QString> titles_;
    QStringList seen_;
    QTimer timer_;
};

template <typename Widget = QWidget>
Widget* shown(const QWidget& root, const QString& name) {
    for (Widget* widget : root.findChildren<Widget*>(name))
        if (widget->isVisible()) return widget;
    return nullptr;
}

QDialog* shownDialog(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible()) return qobject_cast<QDialog*>(top);
    return nullptr;
}

QString shownText(const QWidget& root, const QString& name) {
    const auto* label = shown<QLabel>(root, name);
    return label != nullptr ? label->text() : QString();
}

SidebarRow* sidebarRow(const ApplicationWindow& window, Destination::Case kind) {
    for (SidebarRow* row : window.findChildren<SidebarRow*>())
        if (row->isVisible() && row->item().destination.kind() == kind) return row;
    return nullptr;
}

SidebarRow* sidebarRow(const ApplicationWindow& window, const Destination& destination) {
    for (SidebarRow* row : window.findChildren<SidebarRow*>())
        if (row->isVisible() && row->item().destination == destination) return row;
    return nullptr;
}

QModelIndex rowNamed(const QAbstractItemView& view, const QString& name) {
    const QAbstractItemModel* model = view.model();
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Qt::DisplayRole).toString() == name) return index;
    }
    return {};
}

// Clicks the row named `name` in the folder table, as the user picks it.
bool pickRow(QAbstractItemView& view, const QString& name) {
    const QModelIndex index = rowNamed(view, name);
    if (!index.isValid()) return false;
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
    return view.selectionModel()->isSelected(index);
}

// Right-clicks the row and picks "Add to Review Tray" from its menu.
bool addToTrayFromMenu(QAbstractItemView& view, const QString& name) {
    const QModelIndex index = rowNamed(view, name);
    if (!index.isValid()) return false;
    const QPoint at = view.visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || menu->objectName() != QStringLiteral("contextMenu")) return false;
    QAction* add = menu->findChild<QAction*>(QStringLiteral("addToReviewTray"));
    const bool can = add != nullptr && add->isEnabled();
    if (can) add->trigger();
    menu->close();
    return can;
}

// The lines of the visible cleanup panel, top to bottom.
QStringList cleanupLines(const QWidget& root) {
    QStringList lines;
    if (const QWidget* panel = shown(root, "cleanupResult"))
        for (const QLabel* line : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) lines << line->text();
    return lines;
}

// The File menu's command, with its enabled state brought up to date as opening the menu does.
QAction* fileCommand(const ApplicationWindow& window, const QString& id) {
    QMenu* menu = window.menus().menu(MenuPlace::file);
    if (menu == nullptr) return nullptr;
    window.menus().refreshEnabled();
    return menu->findChild<QAction*>(id);
}

// A CSV record split at commas outside quotes.
QStringList fields(const QString& line) {
    QStringList out{QString()};
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"') quoted = !quoted;
        else if (c == u',' && !quoted) out << QString();
        else out.back() += c;
    }
    return out;
}

} // namespace

void UserPathTest::initTestCase() {
    // A launch as a user's session makes it: every folder of the desktop's layout inside this home,
    // and no test paths.
    QStandardPaths::setTestModeEnabled(false);
    home_ = QDir::homePath();
    const std::pair<const char*, const char*> folders[] = {
        {"XDG_CONFIG_HOME", ".config"}, {"XDG_DATA_HOME", ".local/share"}, {"XDG_STATE_HOME", ".local/state"},
        {"XDG_CACHE_HOME", ".cache"},   {"XDG_RUNTIME_DIR", "run"},        {"XDG_DATA_DIRS", "share"},
        {"XDG_CONFIG_DIRS", "etc/xdg"},
    };
    for (const auto& [variable, folder] : folders) {
        const QString path = QDir(home_).filePath(QString::fromLatin1(folder));
        QVERIFY(QDir().mkpath(path));
        qputenv(variable, QFile::encodeName(path));
    }
    QVERIFY(QFile::setPermissions(QDir(home_).filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    AppLaunch::prepareApplication();

    // Projects is the biggest folder; two files beside it go to the Bin.
    QVERIFY(QDir().mkpath(scanned() + "/Projects"));
    QVERIFY(QDir().mkpath(scanned() + "/Movies"));
    writeFile(scanned() + "/Projects/big.bin", 3 * 1024 * 1024);
    writeFile(scanned() + "/Projects/code.c", 24 * 1024);
    writeFile(scanned() + "/Movies/trip.mov", 2 * 1024 * 1024);
    writeFile(scanned() + "/old.zip", 1024 * 1024);
    writeFile(scanned() + "/notes.txt", 12 * 1024);
}

void UserPathTest::scanExploreTrayBinAndRelaunch() {
    const std::vector<std::string> arguments{"velorin", scanned().toStdString()};
    auto launch = std::make_unique<AppLaunch>(LaunchOptions(), arguments, AppLaunch::Parts::system());
    ApplicationWindow* window = &launch->window();
    launch->start({scanned().toStdString()});
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();

    // The scan ends on the Overview of the folder, with the folder's size on disk.
    const QString total = formatByteCount(onDisk(scanned()), false);
    QTRY_COMPARE_WITH_TIMEOUT(shownText(*window, "overview.ready"), QStringLiteral("Scanme"), patience);
    QTRY_VERIFY2_WITH_TIMEOUT(shownText(*window, "overview.sizeLine").startsWith(total + " on disk"),
                              qPrintable(shownText(*window, "overview.sizeLine") + " is not " + total), patience);

    // Explore from the sidebar, at the scan's root.
    SidebarRow* explore = sidebarRow(*window, Destination::Case::explore);
    QVERIFY(explore != nullptr);
    QTest::mouseClick(explore, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shown<QAbstractItemView>(*window, "folderTable") != nullptr, patience);
    auto* table = shown<QAbstractItemView>(*window, "folderTable");
    QTRY_COMPARE_WITH_TIMEOUT(shownText(*window, "breadcrumbCurrent"), QStringLiteral("Scanme"), patience);

    // Return on the map opens the picked folder; the keyboard goes back up.
    QTRY_VERIFY_WITH_TIMEOUT(pickRow(*table, "Projects"), patience);
    QWidget* map = shown(*window, "treemap");
    QVERIFY(map != nullptr);
    map->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT((QTest::keyClick(map, Qt::Key_Return), shownText(*window, "breadcrumbCurrent") == "Projects"),
                             patience);
    QTRY_VERIFY_WITH_TIMEOUT(rowNamed(*table, "big.bin").isValid(), patience);
    QTest::keyClick(map, Qt::Key_Up, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(shownText(*window, "breadcrumbCurrent"), QStringLiteral("Scanme"), patience);
    QTRY_VERIFY_WITH_TIMEOUT(rowNamed(*table, "notes.txt").isValid(), patience);

    // Space on a file shows its preview.
    QVERIFY(pickRow(*table, "notes.txt"));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Space);
    QDialog* preview = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((preview = shownDialog("preview")) != nullptr, patience);
    QVERIFY(preview != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(shownText(*preview, "previewTitle"), QStringLiteral("notes.txt"), patience);
    preview->close();

    // Two files and a folder into the tray from their context menus.
    QVERIFY(addToTrayFromMenu(*table, "old.zip"));
    QVERIFY(addToTrayFromMenu(*table, "notes.txt"));
    QVERIFY(addToTrayFromMenu(*table, "Movies"));
    SidebarRow* tray = sidebarRow(*window, Destination::Case::reviewTray);
    QVERIFY(tray != nullptr);
    QTest::mouseClick(tray, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shownText(*window, "trayCount"), QStringLiteral("3 items"), patience);

    // The two files picked in the tray; Movies stays for Did It Work? to measure.
    auto* trayTable = shown<QAbstractItemView>(*window, "trayTable");
    QVERIFY(trayTable != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(pickRow(*trayTable, "old.zip"), patience);
    const QModelIndex notes = rowNamed(*trayTable, "notes.txt");
    QVERIFY(notes.isValid());
    QTest::mouseClick(trayTable->viewport(), Qt::LeftButton, Qt::ControlModifier, trayTable->visualRect(notes).center());
    QCOMPARE(trayTable->selectionModel()->selectedRows().size(), qsizetype(2));

    // Move to Bin: moving is turned on, the plan confirmed, the report taken in.
    auto* move = shown<QPushButton>(*window, "trayMoveToBin");
    QVERIFY(move != nullptr && move->isEnabled());
    AlertAnswers answers({QStringLiteral("Turn On"), QStringLiteral("Move to Bin"), QStringLiteral("OK")});
    QTest::mouseClick(move, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(answers.done(), qPrintable(answers.seen().join(" | ")), patience);
    const QDir bin(dataHome() + "/Trash");
    for (const QString& name : {QStringLiteral("old.zip"), QStringLiteral("notes.txt")}) {
        QVERIFY2(QFileInfo::exists(bin.filePath("files/" + name)), qPrintable(name));
        QFile info(bin.filePath("info/" + name + ".trashinfo"));
        QVERIFY2(info.open(QIODevice::ReadOnly), qPrintable(name));
        const QString text = QString::fromUtf8(info.readAll());
        QVERIFY2(text.startsWith("[Trash Info]\n"), qPrintable(text));
        const QString path = QString::fromLatin1(QUrl::toPercentEncoding(scanned() + "/" + name, "/"));
        QVERIFY2(text.contains("\nPath=" + path + "\n"), qPrintable(text));
        QVERIFY(!QFileInfo::exists(scanned() + "/" + name));
    }

    // Once the rescan after the move has ended and the check can run, Movies is cleared away outside the
    // app, as the user would in the file manager; Did It Work? rescans without leaving the tray and shows
    // what went.
    QTRY_COMPARE_WITH_TIMEOUT(shownText(*window, "trayCount"), QStringLiteral("1 item"), patience);
    QTRY_VERIFY_WITH_TIMEOUT(shown<QPushButton>(*window, "trayCheck") != nullptr &&
                                 shown<QPushButton>(*window, "trayCheck")->isEnabled(),
                             patience);
    const QString movies = formatByteCount(onDisk(scanned() + "/Movies"), false);
    QCOMPARE(shownText(*window, "trayEstimate"), movies);
    QVERIFY(QDir(scanned() + "/Movies").removeRecursively());
    QTest::mouseClick(shown<QPushButton>(*window, "trayCheck"), Qt::LeftButton);
    const auto checkState = [&] {
        return QStringLiteral("tray shown: %1, checking: %2, button: %3")
            .arg(shown(*window, "screen-reviewTray") != nullptr)
            .arg(shown(*window, "trayChecking") != nullptr)
            .arg(shown<QPushButton>(*window, "trayCheck") != nullptr && shown<QPushButton>(*window, "trayCheck")->isEnabled());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(cleanupLines(*window).size() >= 3, qPrintable(checkState()), patience);
    const QStringList lines = cleanupLines(*window);
    QVERIFY2(lines.contains("Estimated: " + movies), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("Gone from the scanned folders: " + movies), qPrintable(lines.join('\n')));
    QVERIFY2(lines.back().startsWith("Free space on the drive: "), qPrintable(lines.join('\n')));
    QVERIFY2(!lines.front().startsWith(QStringLiteral("Nothing here has been removed yet.")), qPrintable(lines.join('\n')));
    QCOMPARE(shownText(*window, "trayCount"), QStringLiteral("1 item"));

    // The Largest files list as CSV through File › Export, saved in a folder of the user's: one record per
    // file still there, with its size on disk.
    SidebarRow* largest = sidebarRow(*window, Destination::insight(InsightKind::largestFiles));
    QVERIFY(largest != nullptr);
    QTest::mouseClick(largest, Qt::LeftButton);
    QAction* exportCSV = fileCommand(*window, "exportCSV");
    QVERIFY(exportCSV != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT((window->menus().refreshEnabled(), exportCSV->isEnabled()), patience);
    exportCSV->trigger();
    QFileDialog* panel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((panel = qobject_cast<QFileDialog*>(shownDialog("savePanel"))) != nullptr, patience);
    const QString reports = QDir(home_).filePath(QStringLiteral("Reports"));
    QVERIFY(QDir().mkpath(reports));
    // The user goes to the folder and saves under the name proposed.
    panel->setDirectory(reports);
    const QString csv = QDir(reports).filePath(QStringLiteral("Largest files.csv"));
    QCOMPARE(panel->selectedFiles(), QStringList{csv});
    static_cast<QDialog*>(panel)->accept(); // as the Save button does
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(csv).size() > 0, patience);
    QFile report(csv);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QStringList records = QString::fromUtf8(report.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    const qsizetype header = records.indexOf(QRegularExpression("Name,Folder,.*"));
    QVERIFY2(header >= 0, qPrintable(records.join('\n')));
    QStringList names;
    for (qsizetype index = header + 1; index < records.size(); ++index) {
        const QStringList record = fields(records[index]);
        names << record.value(0);
        struct stat status {};
        const QString path = QDir(record.value(1)).filePath(record.value(0));
        QVERIFY2(::lstat(QFile::encodeName(path).constData(), &status) == 0, qPrintable(records[index]));
        QCOMPARE(record.value(2), QString::number(uint64_t(status.st_blocks) * 512));
    }
    names.sort();
    QCOMPARE(names, QStringList({"big.bin", "code.c"}));

    // Quit once the scan is saved; the next launch offers it on the start screen.
    const QDir scans(dataHome() + "/Sondrel/Scans");
    QTRY_VERIFY_WITH_TIMEOUT(!scans.entryList(QDir::Files).isEmpty(), patience);
    launch->prepareToQuit();
    launch.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    launch = std::make_unique<AppLaunch>(LaunchOptions(), std::vector<std::string>{"velorin"}, AppLaunch::Parts::system());
    window = &launch->window();
    launch->start({});
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE_WITH_TIMEOUT(shownText(*window, "overview.ready"), QStringLiteral("Saved scans"), patience);
    QVERIFY(shown(*window, "lastScan.open") != nullptr);
    bool offered = false;
    for (const QWidget* card : window->findChildren<QWidget*>())
        offered |= card->isVisible() && card->accessibleName() == QStringLiteral("Scanme");
    QVERIFY(offered);
    launch->prepareToQuit();
}
