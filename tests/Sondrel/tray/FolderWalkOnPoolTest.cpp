/*
 * Checks a folder walk that runs on a thread pool while its caller on the GUI thread waits for the
 * answer. One test follows the path in and the finding back out and sees that a quick walk shows
 * no dialog. The other holds the walk until a progress dialog is visible, proving that events are
 * still handled meanwhile.
 */
#include "Sondrel/tray/FolderWalkOnPoolTest.h"

#include <atomic>
#include <latch>
#include <thread>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/tray/FolderWalkOnPool.h"

using namespace Sondrel;
using namespace std::chrono_literals;

namespace {

// The dialog is private to the walk, so it is found by its object name among the top-level
// windows; null means none is visible.
QProgressDialog* visibleCheckingDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "checkingFolder" && widget->isVisible()) return qobject_cast<QProgressDialog*>(widget);
    return nullptr;
}

} // namespace

void FolderWalkOnPoolTest::answersFromThePool() {
    ThreadPoolExecutor pool(ThreadPoolExecutor::Priority::userInitiated, 1);
    for (const FolderOnDisk answer : {FolderOnDisk{FolderOnDisk::Finding::cloudOnly, std::nullopt},
                                      FolderOnDisk{FolderOnDisk::Finding::nothing, uint64_t{4096}}}) {
        // The pool thread writes these two and the test reads them after walk() returns, which
        // relies on walk() waiting for the answer.
        std::thread::id walkedOn;
        std::string walked;
        const FolderWalk walk = folderWalkOnPool(
            [&](const std::string& path) {
                walkedOn = std::this_thread::get_id();
                walked = path;
                return answer;
            },
            pool);
        QCOMPARE(walk("/data/Projects"), answer);
        QVERIFY(walkedOn != std::this_thread::get_id());
        QCOMPARE(walked, std::string("/data/Projects"));
        QVERIFY(!visibleCheckingDialog()); // a quick walk shows nothing
    }
}

void FolderWalkOnPoolTest::windowKeepsTurningWhileTheWalkRuns() {
    ThreadPoolExecutor pool(ThreadPoolExecutor::Priority::userInitiated, 1);
    // The walk blocks on this latch in the pool thread, so it can't end before the timer below
    // lets it go.
    std::latch release(1);
    const FolderWalk walk = folderWalkOnPool(
        [&](const std::string&) {
            release.wait();
            return FolderOnDisk{FolderOnDisk::Finding::nothing, uint64_t{0}};
        },
        pool, 20ms);

    // The GUI thread answers queued calls while it waits; the walk ends once the dialog has been seen.
    int turns = 0;
    QString label;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        ++turns;
        if (QProgressDialog* dialog = visibleCheckingDialog(); dialog && label.isEmpty()) {
            // Once the label is filled this branch no longer runs, so it counts the latch down a
            // single time.
            label = dialog->labelText();
            release.count_down();
        } else if (turns == 400 && label.isEmpty()) {
            // At 5 ms a turn, 400 turns are about two seconds without a dialog; the label then
            // stays empty and the comparison below fails.
            release.count_down(); // never hang the test
        }
    });
    watcher.start();
    QCOMPARE(walk(std::string("/data/Pro\njects/")).finding, FolderOnDisk::Finding::nothing);
    watcher.stop();

    // The timer can fire only if the event loop runs inside walk(), so more than one turn shows
    // the window wasn't frozen.
    QVERIFY(turns > 1);
    // The trailing slash is dropped before the last component is taken, and the line feed in it is
    // shown escaped.
    QCOMPARE(label, QString::fromUtf8("Checking Pro\\njects\u2026"));
    QVERIFY(!visibleCheckingDialog());
}
