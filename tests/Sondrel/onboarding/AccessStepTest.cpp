/*
 * Drives the access model with hand-run executors, and the onboarding page built over it, to check
 * status, polling, relaunching, texts and colours. A check queues a probe on the background
 * executor; running it queues the answer on the GUI executor; running that stores the status and
 * announces the change. Tests stop between these two halves to create late or overlapping answers.
 * Page tests build an AccessStep over the same model, find its widgets by object name, and use the
 * QTRY macros where the page catches up through the event loop. Functions ending in _data supply
 * the rows for the test of the same name.
 */
#include "Sondrel/onboarding/AccessStepTest.h"

#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "Ellesmoor/SystemSettingsLinks.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/onboarding/view/AccessStep.h"
#include "Sondrel/onboarding/AccessStepModel.h"
#include "Sondrel/onboarding/view/AppIconDragSource.h"
#include "Sondrel/onboarding/AppRelaunching.h"
#include "Sondrel/onboarding/SystemRelauncher.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using Ellesmoor::FDAStatus;
using namespace std::chrono_literals;

// Lets the optional status travel in a QVariant, which test columns and QFETCH need. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<Ellesmoor::FDAStatus>)

namespace {

// A relauncher that answers as told and counts its calls.
struct FakeRelauncher final : AppRelaunching {
    explicit FakeRelauncher(bool starts) : starts(starts) {}
    bool relaunch() override {
        // Counted whatever the answer, so a test can tell a failed relaunch from a press that
        // never got here.
        ++calls;
        return starts;
    }
    bool starts;
    int calls = 0;
};

// A model over a probe that answers `answer` (and counts its calls), on manual executors.
struct Fixture {
    // The lambdas capture this and the executors are handed over by address, so a fixture must
    // stay where it was built. Without a probe that part is left empty, which the model reports as
    // hasProbe() being false.
    explicit Fixture(bool withProbe = true, std::shared_ptr<AppRelaunching> relauncher = nullptr) {
        AccessStepModel::Parts parts;
        // The probe reads answer when the background executor runs it, not when a check queues it.
        // Tests rely on this and set answer between the two.
        if (withProbe) parts.probe = [this] {
            ++probes;
            return answer;
        };
        parts.opener = [this](const QUrl& url) { opened.push_back(url); };
        parts.relauncher = std::move(relauncher);
        parts.terminate = [this] { ++terminated; };
        parts.background = &background;
        parts.gui = &gui;
        model = std::make_unique<AccessStepModel>(std::move(parts));
    }
    // Runs every queued probe, then stores every answer.
    void settle() {
        // Background goes first because its probes queue their answers on gui; in the other order
        // those answers would be left waiting.
        background.runAll();
        gui.runAll();
    }
    // Makes `status` the model's answer (none leaves it unprobed).
    void answerWith(std::optional<FDAStatus> status) {
        if (!status) return;
        answer = *status;
        model->check();
        settle();
    }

    // The executors are declared before model and so are destroyed after it, since members go in
    // reverse order. The model's pointers to them stay valid for its whole life.
    ManualExecutor background;
    ManualExecutor gui;
    FDAStatus answer = FDAStatus::notGranted;
    std::atomic<int> probes = 0;
    int terminated = 0;
    std::vector<QUrl> opened;
    std::unique_ptr<AccessStepModel> model;
};

// The first argument of each recorded signal is the number of the property that changed. For
// status, hasChecked, status the count for status is 2.
int countOf(const QSignalSpy& spy, AccessStepModel::Property property) {
    int count = 0;
    for (const QList<QVariant>& call : spy) count += call.front().toInt() == static_cast<int>(property) ? 1 : 0;
    return count;
}

// A string_view need not end in a null character, so its length is passed along.
QString linkOf(std::string_view link) { return QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())); }

} // namespace

// A model without a probe accepts the same calls: polling counts as on and a check marks itself as
// made, but nothing is queued and the status stays empty.
void AccessStepTest::withoutAProbeNothingRuns() {
    Fixture fixture(false);
    fixture.model->check();
    fixture.model->startPolling(0ms);
    QVERIFY(fixture.model->isPolling());
    // Gives a zero-length timer the chance to fire, so the empty queue below is not merely a
    // matter of looking too early.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.background.count(), size_t(0));
    QCOMPARE(fixture.model->status(), std::optional<FDAStatus>());
    fixture.model->stopPolling();
    QVERIFY(!fixture.model->isPolling());

    // The sample window's model: no probe, and relaunching neither starts nor quits anything.
    auto inert = AccessStepModel::makeInert();
    QVERIFY(!inert->hasProbe());
    inert->checkAgain();
    inert->relaunch();
    // Set by checkAgain() even though there was nothing to probe.
    QVERIFY(inert->hasChecked());
    QVERIFY(!inert->relaunchFailed());
    QCOMPARE(inert->status(), std::optional<FDAStatus>());
}

void AccessStepTest::answersAreStoredSilentlyWhenRepeated_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("notifications");
    // The statuses travel as plain integers and are cast back in the test.
    const int granted = static_cast<int>(FDAStatus::granted);
    const int notGranted = static_cast<int>(FDAStatus::notGranted);
    const int undetermined = static_cast<int>(FDAStatus::undetermined);
    // The status starts out empty, so the first answer is always a change. After that only a
    // different one counts: undetermined, not granted, not granted makes 2 notifications.
    QTest::newRow("granted twice") << QList<int>{granted, granted} << 1;
    QTest::newRow("not granted twice") << QList<int>{notGranted, notGranted} << 1;
    QTest::newRow("not granted, then granted") << QList<int>{notGranted, granted} << 2;
    QTest::newRow("undetermined, then not granted twice") << QList<int>{undetermined, notGranted, notGranted} << 2;
}

void AccessStepTest::answersAreStoredSilentlyWhenRepeated() {
    QFETCH(QList<int>, answers);
    QFETCH(int, notifications);
    Fixture fixture;
    QSignalSpy changes(&fixture.model->observation, &ObservationRegistrar::changed);
    // Each answer is settled before the next is given, so they are stored one at a time and in
    // this order.
    for (const int answer : answers) fixture.answerWith(static_cast<FDAStatus>(answer));
    QCOMPARE(countOf(changes, AccessStepModel::Property::status), notifications);
    QCOMPARE(fixture.model->status(), std::optional(static_cast<FDAStatus>(answers.back())));
}

void AccessStepTest::pollingProbesAfterEachAnswerUntilStopped() {
    Fixture fixture;
    fixture.answer = FDAStatus::granted;
    QSignalSpy changes(&fixture.model->observation, &ObservationRegistrar::changed);
    fixture.model->startPolling(0ms);
    // The first probe goes out at once; the next waits for its answer.
    QCOMPARE(fixture.background.count(), size_t(1));
    // Even with an interval of zero, a turn of the event loop must not queue a second probe while
    // the first is unanswered.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.background.count(), size_t(1));
    // Each pass runs the one waiting probe and stores its answer, then waits until the event loop
    // has brought the next probe. After three passes 3 probes have run and a fourth is queued.
    for (int pass = 0; pass < 3; ++pass) {
        fixture.settle();
        QTRY_COMPARE(fixture.background.count(), size_t(1));
    }
    QCOMPARE(fixture.probes.load(), 3);
    // Three equal answers, but only the first changed the status.
    QCOMPARE(countOf(changes, AccessStepModel::Property::status), 1);
    // Stopping does not withdraw the probe already queued. It still runs in the settle below,
    // which makes 4, and its answer starts no further one.
    fixture.model->stopPolling();
    fixture.settle();
    QTest::qWait(20);
    QCOMPARE(fixture.background.count(), size_t(0));
    QCOMPARE(fixture.probes.load(), 4);
}

// Stops the polling between the two halves of a probe. The answer on its way is still stored, but
// it must not queue another probe.
void AccessStepTest::stoppingDuringAProbeStoresItsAnswerAndEnds() {
    Fixture fixture;
    fixture.answer = FDAStatus::notGranted;
    fixture.model->startPolling(0ms);
    fixture.background.runAll(); // the probe has answered; its answer is on its way back
    fixture.model->stopPolling();
    fixture.gui.runAll();
    QCOMPARE(fixture.model->status(), std::optional(FDAStatus::notGranted));
    QTest::qWait(20);
    QCOMPARE(fixture.background.count(), size_t(0));
    QCOMPARE(fixture.probes.load(), 1);

    // Polling again later starts its own loop; the old one's late answer does not start a second.
    fixture.model->startPolling(0ms);
    fixture.model->stopPolling();
    fixture.model->startPolling(0ms);
    // Each of the two starts queued a probe at once, and the stop between them removed neither.
    QCOMPARE(fixture.background.count(), size_t(2));
    fixture.settle();
    // Both probes have been answered, yet only the loop still running goes on, so 1 is queued and
    // not 2. The wait that follows leaves time for a stray second one to show.
    QTRY_COMPARE(fixture.background.count(), size_t(1));
    QTest::qWait(20);
    QCOMPARE(fixture.background.count(), size_t(1));
    fixture.model->stopPolling();
}

// The model stores answers in the order they arrive and does not compare when their probes were
// started.
void AccessStepTest::overlappingProbesKeepTheLastAnswer() {
    Fixture fixture;
    fixture.answer = FDAStatus::granted;
    fixture.model->check();
    fixture.background.runAll();
    fixture.answer = FDAStatus::notGranted;
    fixture.model->checkAgain();
    fixture.background.runAll();
    // Position 0 holds the granted answer of the first probe, position 1 the not granted answer of
    // the second.
    QCOMPARE(fixture.gui.count(), size_t(2));
    // The later probe's answer arrives first; the earlier one's, arriving last, is what stays.
    fixture.gui.runAt(1);
    QCOMPARE(fixture.model->status(), std::optional(FDAStatus::notGranted));
    fixture.gui.runNext();
    QCOMPARE(fixture.model->status(), std::optional(FDAStatus::granted));
}

// The mark is set by the first call, so the second announces nothing. The probes are not merged:
// each call queues its own, even while another is waiting.
void AccessStepTest::checkAgainTwiceMarksOnceAndProbesTwice() {
    Fixture fixture;
    QSignalSpy changes(&fixture.model->observation, &ObservationRegistrar::changed);
    fixture.model->checkAgain();
    fixture.model->checkAgain();
    QVERIFY(fixture.model->hasChecked());
    QCOMPARE(countOf(changes, AccessStepModel::Property::hasChecked), 1);
    QCOMPARE(fixture.background.count(), size_t(2));
    fixture.settle();
    QCOMPARE(fixture.probes.load(), 2);
}

void AccessStepTest::relaunchOutcomes_data() {
    QTest::addColumn<int>("relauncher"); // 0 none, 1 starts, 2 fails
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("terminated");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("failureNotifications");
    // Only a relaunch that started quits the running application. A missing relauncher counts
    // neither as started nor as failed.
    QTest::newRow("starts") << 1 << 1 << 1 << false << 0;
    QTest::newRow("fails") << 2 << 1 << 0 << true << 1;
    // The flag is already set at the second press, so there is still a single notification.
    QTest::newRow("fails twice") << 2 << 2 << 0 << true << 1;
    QTest::newRow("no relauncher") << 0 << 1 << 0 << false << 0;
}

void AccessStepTest::relaunchOutcomes() {
    QFETCH(int, relauncher);
    QFETCH(int, presses);
    QFETCH(int, terminated);
    QFETCH(bool, failed);
    QFETCH(int, failureNotifications);
    auto fake = relauncher == 0 ? nullptr : std::make_shared<FakeRelauncher>(relauncher == 1);
    Fixture fixture(true, fake);
    QSignalSpy changes(&fixture.model->observation, &ObservationRegistrar::changed);
    for (int press = 0; press < presses; ++press) fixture.model->relaunch();
    QCOMPARE(fixture.terminated, terminated);
    QCOMPARE(fixture.model->relaunchFailed(), failed);
    QCOMPARE(countOf(changes, AccessStepModel::Property::relaunchFailed), failureNotifications);
    // Every press goes through to the relauncher, also after a failure: the "fails twice" row
    // expects 2 calls.
    if (fake) QCOMPARE(fake->calls, presses);
}

void AccessStepTest::systemRelauncherStartsOnlyWhatCanRun() {
    QTemporaryDir folder;
    const QString removed = folder.filePath(QStringLiteral("velorin"));
    // The folder is still empty, so this attempt fails because there is no such program.
    QVERIFY(!SystemRelauncher(removed, {}).relaunch());
    // Something else in its place that cannot be run.
    QFile replaced(removed);
    // Opening for writing creates the file without execute permission, which is why it cannot be
    // started.
    QVERIFY(replaced.open(QIODevice::WriteOnly));
    replaced.write("not a program\n");
    replaced.close();
    QVERIFY(!SystemRelauncher(removed, {QStringLiteral("-x")}).relaunch());
    // Success means only that the program was started: /bin/true ends at once and takes no notice
    // of its argument. The test needs that program at this path.
    QVERIFY(SystemRelauncher(QStringLiteral("/bin/true"), {QStringLiteral("ignored")}).relaunch());

    // By default: this executable again, with its arguments after the program name.
    const SystemRelauncher running;
    QCOMPARE(running.program(), QCoreApplication::applicationFilePath());
    QCOMPARE(running.arguments(), QCoreApplication::arguments().mid(1));
}

void AccessStepTest::systemModelProbesOnlyWhereTheGrantExists() {
    ManualExecutor background;
    ManualExecutor gui;
    // Built with the platform's default table, which here gives the model no probe, so the check
    // below queues nothing.
    auto linux = AccessStepModel::makeSystem(background, gui);
    QVERIFY(!linux->hasProbe());
    linux->check();
    QCOMPARE(background.count(), size_t(0));

    // With a grant, the probe lists the guarded folders of the home folder, off the GUI thread; this
    // test's home has none of them.
    auto withGrant = AccessStepModel::makeSystem(background, gui, Ellesmoor::GuardedFolderTable::macOS());
    QVERIFY(withGrant->hasProbe());
    withGrant->check();
    QCOMPARE(background.count(), size_t(1));
    // The probe is queued but has not run, so there is no status yet; it takes both executors to
    // store one.
    QCOMPARE(withGrant->status(), std::optional<FDAStatus>());
    background.runAll();
    gui.runAll();
    // With no guarded folder there to list, the result says nothing either way about the grant, so
    // it is undetermined and not "not granted".
    QCOMPARE(withGrant->status(), std::optional(FDAStatus::undetermined));
}

void AccessStepTest::pageFollowsTheModel_data() {
    QTest::addColumn<std::optional<FDAStatus>>("status");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("relaunch");
    const std::optional<FDAStatus> none;
    QTest::newRow("not probed") << none << false << false << false;
    QTest::newRow("not probed, checked") << none << true << false << false;
    QTest::newRow("undetermined") << std::optional(FDAStatus::undetermined) << false << false << false;
    QTest::newRow("undetermined, checked") << std::optional(FDAStatus::undetermined) << true << false << false;
    QTest::newRow("not granted") << std::optional(FDAStatus::notGranted) << false << false << false;
    // The only row that offers a relaunch: it takes both a check asked for by the user and an
    // answer of not granted. The granted column depends on the status alone.
    QTest::newRow("not granted, checked") << std::optional(FDAStatus::notGranted) << true << false << true;
    QTest::newRow("granted") << std::optional(FDAStatus::granted) << false << true << false;
    QTest::newRow("granted, checked") << std::optional(FDAStatus::granted) << true << true << false;
}

void AccessStepTest::pageFollowsTheModel() {
    QFETCH(std::optional<FDAStatus>, status);
    QFETCH(bool, checked);
    QFETCH(bool, granted);
    QFETCH(bool, relaunch);
    Fixture fixture;
    if (checked) {
        // Check again's own probe answers as the row wants, or not at all.
        fixture.model->checkAgain();
        // Set after the probe was queued, which works because the probe reads it only when run.
        // For a row without a status the answer is left waiting on gui, so the model has checked
        // but knows nothing.
        if (status) fixture.answer = *status;
        fixture.background.runAll();
        if (status) fixture.gui.runAll();
    } else {
        fixture.answerWith(status);
    }
    // Declared before the page, whose callback refers to it, so that it outlives the page.
    int nexts = 0;
    AccessStep page(*fixture.model, [&nexts] { ++nexts; });
    // Uses isHidden(), because the page itself is not shown here and isVisible() would be false
    // for every child. A widget that is not found counts as not shown.
    const auto shown = [&page](const char* name) {
        auto* widget = page.findChild<QWidget*>(QString::fromLatin1(name));
        return widget != nullptr && !widget->isHidden();
    };
    QCOMPARE(shown("accessWaiting"), !granted);
    QCOMPARE(shown("accessGranted"), granted);
    QCOMPARE(shown("accessRelaunch"), relaunch);
    QCOMPARE(shown("accessOpenSettings"), !granted);
    QCOMPARE(shown("accessContinue"), granted);
    // The main button changes with the status; Return and Enter depend on it in the next test.
    QCOMPARE(page.mainButton()->objectName(), granted ? QStringLiteral("accessContinue") : QStringLiteral("accessOpenSettings"));
    QVERIFY(shown("onboardingCheckAgain"));
    QVERIFY(shown("onboardingSkip"));
    QVERIFY(shown("accessDragIcon"));
    QVERIFY(!shown("accessRelaunchFailed"));
}

void AccessStepTest::returnTakesTheMainButton() {
    Fixture fixture;
    int nexts = 0;
    QWidget window;
    // Owned by the window, which is declared after the fixture and the counter and so is
    // destroyed, page included, before them.
    auto* page = new AccessStep(*fixture.model, [&nexts] { ++nexts; }, &window);
    window.resize(520, 640);
    window.show();
    // The keys below are sent to the window and not to a button, so the window has to be active
    // for them to reach the main button.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(fixture.opened.size(), size_t(1));
    QCOMPARE(fixture.opened.front(), QUrl(linkOf(Ellesmoor::SystemSettingsLinks::fullDiskAccess)));
    QCOMPARE(nexts, 0);

    // The poll finds access without a click: the main button becomes Continue.
    fixture.answer = FDAStatus::granted;
    // No check is called here: showing the page started polling, and its first probe has been
    // waiting in the queue. It reads the new answer now.
    fixture.settle();
    QTRY_VERIFY(!page->findChild<QWidget*>(QStringLiteral("accessContinue"))->isHidden());
    // Key_Enter is the keypad's key, a different code from Key_Return above; both have to work.
    QTest::keyClick(&window, Qt::Key_Enter);
    QCOMPARE(nexts, 1);
    // Still one opened link, so this key press went to Continue and not to the settings button
    // again.
    QCOMPARE(fixture.opened.size(), size_t(1));
    page->findChild<QPushButton*>(QStringLiteral("onboardingSkip"))->click();
    // Skip runs the same callback as Continue.
    QCOMPARE(nexts, 2);
}

void AccessStepTest::textsAreBoldWhereMarkedAndNamesLiteral() {
    const QString before = QGuiApplication::applicationDisplayName();
    // The name holds a tag, an ampersand and a pair of asterisks, so it would show up if any of
    // them were taken for markup.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("A<i>&**B"));
    Fixture fixture;
    AccessStep page(*fixture.model, [] {});
    // Restored straight after the page is built, before the first check can return from the test,
    // so later tests never see the odd name. The texts below keep it because they were made during
    // construction.
    QGuiApplication::setApplicationDisplayName(before);

    auto* explanation = page.findChild<QLabel*>(QStringLiteral("accessExplanation"));
    QVERIFY(explanation != nullptr);
    QCOMPARE(explanation->textFormat(), Qt::RichText);
    QVERIFY(explanation->text().contains(QStringLiteral("<b>Full Disk Access</b>")));
    QVERIFY(!explanation->text().contains(QStringLiteral("**")));

    const QList<QLabel*> steps = page.findChildren<QLabel*>(QStringLiteral("accessInstruction"));
    QCOMPARE(steps.size(), 4);
    QCOMPARE(steps[0]->text(), QStringLiteral("Click <b>Open System Settings</b> below"));
    // In rich text the name's angle brackets and ampersand are escaped, while its own asterisks
    // stay as characters. Only the asterisks of the sentence around it turn into bold.
    QCOMPARE(steps[1]->text(), QStringLiteral("If <b>A&lt;i&gt;&amp;**B</b> isn't in the list, drag its icon into the "
                                              "list, or click <b>+</b> and choose it from Applications"));
    QCOMPARE(steps[2]->text(), QStringLiteral("Turn on <b>A&lt;i&gt;&amp;**B</b>"));
    QCOMPARE(steps[3]->text(), QStringLiteral("Come back here. We'll notice automatically."));

    auto* failure = page.findChild<QLabel*>(QStringLiteral("accessRelaunchFailed"));
    // Plain text needs no escaping, so the name appears here exactly as it was set.
    QCOMPARE(failure->textFormat(), Qt::PlainText);
    QCOMPARE(failure->text(), QStringLiteral("A<i>&**B couldn't relaunch itself. Quit and open it again."));
    // A single ampersand in a button's text marks a keyboard shortcut, so the one in the name is
    // doubled to be shown as itself.
    QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("accessRelaunch"))->text(), QStringLiteral("Relaunch A<i>&&**B"));
}

void AccessStepTest::coloursFollowAnAppearanceSwitch_data() {
    // The shared helper must supply the column "application", which the test fetches.
    Testing::AppearanceSwitch::addRows();
}

// After each switch between light and dark the instructions are in the label colour, their numerals
// and the waiting line in the "secondary" colour, and the granted line and its symbol in the "safe"
// colour of the appearance in force.
void AccessStepTest::coloursFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    Fixture fixture;
    QWidget host;
    Testing::AppearanceSwitch appearance(host, application);
    auto* page = new AccessStep(*fixture.model, [] {}, &host);
    const auto instructions = page->findChildren<QLabel*>(QStringLiteral("accessInstruction"));
    QVERIFY(!instructions.isEmpty());
    std::vector<const QLabel*> numerals;
    // Finds the numerals by their form, a leading digit and a closing full stop. The fourth
    // instruction also ends in a full stop but begins with a letter. An empty text fails the first
    // condition, so front() is never called on it.
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->text().endsWith(u'.') && label->text().front().isDigit()) numerals.push_back(label);
    // One numeral for each instruction; otherwise the filter above has picked up too much or too
    // little.
    QCOMPARE(numerals.size(), std::size_t(instructions.size()));
    const auto* waiting = page->findChild<QWidget*>(QStringLiteral("accessWaiting"))->findChild<QLabel*>();
    const auto granted = page->findChild<QWidget*>(QStringLiteral("accessGranted"))->findChildren<QLabel*>();
    // The symbol comes first and the text second; the checks below depend on that order.
    QCOMPARE(granted.size(), qsizetype(2));
    // Goes to dark, to light and back, so colours that were set once and never refreshed fail on
    // some pass.
    for (const bool dark : {true, false, true}) {
        const Theme theme(appearance.to(dark));
        for (const QLabel* line : instructions) QCOMPARE(line->palette().color(QPalette::WindowText), theme.label());
        for (const QLabel* numeral : numerals) QCOMPARE(numeral->palette().color(QPalette::WindowText), theme.secondary());
        QCOMPARE(waiting->palette().color(QPalette::WindowText), theme.secondary());
        // The symbol is compared by its name and tint, since the label's palette would not tell
        // how a picture is coloured.
        QVERIFY(Testing::AppearanceSwitch::showsSymbol(*granted[0], "checkmark.circle.fill", 14, theme.tagSafe()));
        QCOMPARE(granted[1]->palette().color(QPalette::WindowText), theme.tagSafe());
    }
}

void AccessStepTest::pollsOnlyWhileShown() {
    Fixture fixture;
    QWidget window;
    // The window goes through showing and hiding like any other, and the page gets its events, but
    // nothing appears on the screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* page = new AccessStep(*fixture.model, [] {}, &window);
    QVERIFY(!fixture.model->isPolling());
    QCOMPARE(fixture.background.count(), size_t(0));
    window.show();
    QVERIFY(fixture.model->isPolling());
    QCOMPARE(fixture.background.count(), size_t(1)); // the first probe goes out at once
    page->hide();
    QVERIFY(!fixture.model->isPolling());
    // Starts polling anew and queues a second probe beside the one left over from the first
    // showing.
    page->show();
    QVERIFY(fixture.model->isPolling());
    // Deleted while shown and polling. A deleted child leaves its parent, so the window will not
    // delete it again, and the model lives on in the fixture.
    delete page;
    QVERIFY(!fixture.model->isPolling());
    // The leftover probes are answered after the page is gone. Those answers must neither reach it
    // nor start another round.
    fixture.settle();
    QTest::qWait(20);
    QCOMPARE(fixture.background.count(), size_t(0));
}

void AccessStepTest::failedRelaunchShowsItsLine() {
    auto fake = std::make_shared<FakeRelauncher>(false);
    Fixture fixture(true, fake);
    AccessStep page(*fixture.model, [] {});
    auto* relaunch = page.findChild<QPushButton*>(QStringLiteral("accessRelaunch"));
    auto* line = page.findChild<QLabel*>(QStringLiteral("accessRelaunchFailed"));
    // Hidden at first because no check has been asked for; the click on the check button supplies
    // that half and the answer below the other.
    QVERIFY(relaunch->isHidden());
    page.findChild<QPushButton*>(QStringLiteral("onboardingCheckAgain"))->click();
    fixture.answer = FDAStatus::notGranted;
    fixture.settle();
    QTRY_VERIFY(!relaunch->isHidden());
    relaunch->click();
    QCOMPARE(fake->calls, 1);
    // A failed relaunch must leave the application running, or nobody would see the line that
    // reports it.
    QCOMPARE(fixture.terminated, 0);
    QTRY_VERIFY(!line->isHidden());
}

void AccessStepTest::dragCarriesTheExecutable() {
    // The caller owns the data it gets here; in this test no drag takes it over.
    std::unique_ptr<QMimeData> data(AppIconDragSource::makeMimeData());
    // The drag offers the executable as one local file URL.
    QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(QCoreApplication::applicationFilePath())});
    AppIconDragSource source;
    QCOMPARE(source.objectName(), QStringLiteral("accessDragIcon"));
    QCOMPARE(source.accessibleName(), appBundleName() + QStringLiteral(" icon, to drag into the Full Disk Access list"));
    QCOMPARE(source.toolTip(), QStringLiteral("Drag into the Full Disk Access list in System Settings"));
}
