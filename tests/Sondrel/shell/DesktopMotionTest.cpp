/*
 * Checks how the desktop's animation setting is asked for, parsed and passed to a window. Parsing
 * is tested on raw bytes, asking is tested with small shell scripts in a temporary folder, and
 * delivery is tested with two executors that run their tasks only when told to. An answer that
 * can't be had or read counts as unknown, and unknown leaves motion on.
 */
#include "Sondrel/shell/DesktopMotionTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/shell/DesktopMotion.h"
#include "Sondrel/shell/state/WindowContext.h"

using namespace Sondrel;

namespace {

// An executable script in `folder` with `body` after the shebang line.
QString script(const QTemporaryDir& folder, const QString& name, const QByteArray& body) {
    // Returns an empty path when the file can't be written. The file is closed before it is run,
    // because Linux refuses to execute a file that is still open for writing.
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

void DesktopMotionTest::answersAreReadStrictly_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("animations"); // -1: unknown
    QTest::addColumn<bool>("reduce");
    QTest::newRow("on") << QByteArray("true\n") << 1 << false;
    QTest::newRow("off") << QByteArray("false\n") << 0 << true;
    QTest::newRow("off, spaced") << QByteArray("  false \n") << 0 << true;
    QTest::newRow("empty") << QByteArray() << -1 << false;
    QTest::newRow("quoted") << QByteArray("'false'\n") << -1 << false;
    QTest::newRow("capitals") << QByteArray("FALSE\n") << -1 << false;
    QTest::newRow("an error") << QByteArray("No such schema “org.gnome.desktop.interface”\n") << -1 << false;
}

void DesktopMotionTest::answersAreReadStrictly() {
    QFETCH(QByteArray, answer);
    QFETCH(int, animations);
    QFETCH(bool, reduce);
    // An unknown answer maps to -1, which keeps it apart from a clear "false", which becomes 0.
    const std::optional<bool> read = DesktopMotion::animationsEnabled(answer);
    QCOMPARE(read.has_value() ? int(*read) : -1, animations);
    // Motion is reduced only on a clear "false". Unknown rows such as "FALSE" expect false here
    // too, so this is not simply the opposite of the value above.
    QCOMPARE(DesktopMotion::reduceMotion(answer), reduce);
    QVERIFY(!DesktopMotion::reduceMotion(std::nullopt));
}

void DesktopMotionTest::askingRunsTheProgramWithoutAShell() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Answers only to the exact question, as separate arguments.
    const QString program = script(folder, "gsettings",
                                   "if [ \"$#\" = 3 ] && [ \"$1\" = get ] && [ \"$2\" = org.gnome.desktop.interface ] && "
                                   "[ \"$3\" = enable-animations ]; then echo false; else echo wrong; fi\n");
    const std::optional<QByteArray> answer = DesktopMotion::ask(program);
    QVERIFY(answer);
    // The output comes back raw, with its line end; trimming is left to the parser.
    QCOMPARE(*answer, QByteArray("false\n"));
}

void DesktopMotionTest::aMissingFailingOrSlowProgramIsUnknown() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(!DesktopMotion::ask(folder.filePath("no-such-program")));
    // The script prints a valid answer but exits with 1, so the exit status must overrule the
    // output.
    QVERIFY(!DesktopMotion::ask(script(folder, "failing", "echo false\nexit 1\n")));
    // exec replaces the shell with sleep, so ending the process ends the sleep itself and leaves
    // no child behind. The 200 ms limit is far below the 30 s sleep.
    QVERIFY(!DesktopMotion::ask(script(folder, "slow", "exec sleep 30\n"), std::chrono::milliseconds(200)));
}

void DesktopMotionTest::theAnswerReachesTheWindowOnTheGuiThread() {
    // Neither executor runs anything until runAll, so the state between the two steps can be
    // checked.
    ManualExecutor background, gui;
    WindowContext context;
    QSignalSpy changes(&context, &WindowContext::reduceMotionChanged);
    DesktopMotion::follow(context, background, gui, [] { return std::optional<QByteArray>("false\n"); });
    QVERIFY(!context.reduceMotion());
    background.runAll();
    // The question has been answered by now, but the window must not change outside the GUI
    // executor.
    QVERIFY(!context.reduceMotion());
    gui.runAll();
    QVERIFY(context.reduceMotion());
    QCOMPARE(changes.size(), 1);

    // Unknown leaves motion on; a window gone before the answer is not touched.
    WindowContext unknown;
    DesktopMotion::follow(unknown, background, gui, [] { return std::optional<QByteArray>(); });
    background.runAll();
    gui.runAll();
    QVERIFY(!unknown.reduceMotion());
    auto gone = std::make_unique<WindowContext>();
    DesktopMotion::follow(*gone, background, gui, [] { return std::optional<QByteArray>("false\n"); });
    background.runAll();
    // The window is destroyed between the answer and its delivery, the moment when a plain pointer
    // would dangle.
    gone.reset();
    // The count of 1 shows that the delivery task was still queued and did run, finding its window
    // gone.
    QCOMPARE(gui.runAll(), std::size_t(1));
}
