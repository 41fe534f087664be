/*
 * Checks the onboarding model, its wording, its button and its bold markup, without opening the
 * whole flow. The model tests watch the observation's changed signal with a QSignalSpy, so they
 * prove both that a real change is announced and that a repeated value is not. The wording tests
 * compare whole sentences for macOS and for the default platform. The button tests read sizes from
 * a real layout and colours from a rendered image.
 */
#include "Sondrel/onboarding/OnboardingModelTest.h"

#include <cstdlib>

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QtTest>

#include "Sondrel/onboarding/view/OnboardingButton.h"
#include "Sondrel/onboarding/OnboardingModel.h"
#include "Sondrel/onboarding/OnboardingPromise.h"
#include "Sondrel/onboarding/view/OnboardingText.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;

// QTest keeps the values of a column by their meta type, so the optional step has to be a type
// that QMetaType knows.
Q_DECLARE_METATYPE(std::optional<Sondrel::OnboardingStep>)

void OnboardingModelTest::stepsFromRawValues_data() {
    // The valid numbers are 0 to 2; the rows -1 and 3 lie just outside on either side and expect
    // an empty optional.
    QTest::addColumn<int>("raw");
    QTest::addColumn<std::optional<OnboardingStep>>("step");
    QTest::newRow("-1") << -1 << std::optional<OnboardingStep>();
    QTest::newRow("0") << 0 << std::optional(OnboardingStep::welcome);
    QTest::newRow("1") << 1 << std::optional(OnboardingStep::access);
    QTest::newRow("2") << 2 << std::optional(OnboardingStep::extras);
    QTest::newRow("3") << 3 << std::optional<OnboardingStep>();
}

void OnboardingModelTest::stepsFromRawValues() {
    QFETCH(int, raw);
    QFETCH(std::optional<OnboardingStep>, step);
    QCOMPARE(onboardingStep(raw), step);
    // Only a valid number has a step to turn back into a number. The guard also keeps the empty
    // rows from dereferencing an empty optional, which is undefined.
    if (step) QCOMPARE(rawValue(*step), raw);
}

void OnboardingModelTest::advanceMovesForwardAndStopsAtExtras() {
    OnboardingModel model(OnboardingStep::welcome);
    QSignalSpy changes(&model.observation, &ObservationRegistrar::changed);
    model.advance();
    QCOMPARE(model.step(), OnboardingStep::access);
    model.advance();
    QCOMPARE(model.step(), OnboardingStep::extras);
    // Two moves, two signals. The third advance() below starts at the last step and must add none,
    // so the count stays at 2.
    QCOMPARE(changes.count(), 2);
    model.advance();
    QCOMPARE(model.step(), OnboardingStep::extras);
    QCOMPARE(changes.count(), 2);
    QVERIFY(!model.showsPhotosExplanation());
}

void OnboardingModelTest::photosExplanationIsStoredSilently() {
    OnboardingModel model(OnboardingStep::extras);
    QSignalSpy changes(&model.observation, &ObservationRegistrar::changed);
    // The flag starts out false, so storing false again is no change and must send nothing. Of the
    // two calls with true below only the first counts, which makes one signal; going back to false
    // makes the second.
    model.setShowsPhotosExplanation(false);
    QCOMPARE(changes.count(), 0);
    model.setShowsPhotosExplanation(true);
    model.setShowsPhotosExplanation(true);
    QCOMPARE(changes.count(), 1);
    // The first front() is the argument list of the first signal, the second its first argument:
    // the number of the property that changed.
    QCOMPARE(changes.front().front().toInt(), static_cast<int>(OnboardingModel::Property::showsPhotosExplanation));
    model.setShowsPhotosExplanation(false);
    QCOMPARE(changes.count(), 2);
}

void OnboardingModelTest::photosExplanationNamesTheApplication() {
    const QString name = appBundleName();
    // A single arg() is enough for the two places in the sentence, because it replaces every
    // occurrence of the lowest-numbered marker.
    QCOMPARE(OnboardingModel::photosExplanation(PlatformWording::macOS()),
             QStringLiteral("macOS will ask to give %1 full access to your Photos. %1 only reads sizes and dates; it "
                            "never changes or uploads your photos.")
                 .arg(name));
    const QString linux = OnboardingModel::photosExplanation();
    QCOMPARE(linux, QStringLiteral("%1 reads the sizes and dates of the photos and videos in your Pictures folder. It "
                                   "never changes or uploads them.")
                        .arg(name));
    QVERIFY(!linux.contains(QStringLiteral("macOS")));
}

void OnboardingModelTest::promisesInOrderWithThePlatformsWords() {
    const std::vector<OnboardingPromise> mac = OnboardingPromise::all(PlatformWording::macOS());
    const std::vector<OnboardingPromise> expected{
        {"lock.shield", "Stays on your Mac", "No account, no tracking. Nothing about your files leaves your Mac."},
        {"eye", "Look, don't touch",
         "It never deletes or changes a file. Moving items to the Bin stays off unless you turn it on."},
        {"icloud", "Cloud-safe", "Measures iCloud and OneDrive without downloading anything."},
    };
    // Comparing the vectors also checks their length and the order of the promises.
    QVERIFY(mac == expected);

    const std::vector<OnboardingPromise> linux = OnboardingPromise::all();
    // QCOMPARE leaves the test when it fails, so the indexes 0 and 2 below are reached only with
    // three promises present.
    QCOMPARE(linux.size(), size_t(3));
    QCOMPARE(linux[0].title, QStringLiteral("Stays on your computer"));
    QCOMPARE(linux[0].detail, QStringLiteral("No account, no tracking. Nothing about your files leaves your computer."));
    QCOMPARE(linux[2].detail, QStringLiteral("Measures cloud drives without downloading anything."));
    for (const OnboardingPromise& promise : linux) {
        // Looks for leftovers of the macOS wording in every promise, including the middle one,
        // whose text is not compared in full above. The search is case-sensitive.
        for (const char* word : {"Mac", "iCloud"}) QVERIFY(!promise.detail.contains(QLatin1String(word)));
        QVERIFY(!promise.title.contains(QLatin1String("Mac")));
    }
}

void OnboardingModelTest::buttonColoursAndSize() {
    // The expected colours are read from a theme rather than written as numbers, so the test does
    // not depend on the palette it runs under.
    const Theme theme(QApplication::palette());
    OnboardingButton primary(QStringLiteral("Get started"), true);
    OnboardingButton secondary(QStringLiteral("Skip for now"), false);
    QCOMPARE(primary.fillColor(), theme.label());
    QCOMPARE(primary.textColor(), theme.windowBackground());
    QCOMPARE(secondary.fillColor(), theme.field());
    QCOMPARE(secondary.textColor(), theme.label());
    for (OnboardingButton* button : {&primary, &secondary}) {
        QVERIFY(button->sizeHint().height() >= 30);
        // The width is that of the text in the button's own font plus 32 pixels: a text 80 wide
        // asks for 112.
        QCOMPARE(button->sizeHint().width(), QFontMetrics(button->font()).horizontalAdvance(button->text()) + 32);
        QCOMPARE(button->font().weight(), QFont::DemiBold);
    }
}

void OnboardingModelTest::primaryButtonStretchesSecondaryKeepsItsWidth() {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    // The sum checked at the end counts only the two buttons and the gap, so the layout's default
    // margins must be gone.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Neither button is given a parent here; addWidget() makes them children of the row, which
    // then deletes them.
    auto* secondary = new OnboardingButton(QStringLiteral("Skip for now"), false);
    auto* primary = new OnboardingButton(QStringLiteral("Continue"), true);
    layout->addWidget(secondary);
    layout->addWidget(primary);
    row.resize(460, 40);
    // Lets show() lay out the row without putting a window on the screen. The widths are final
    // only after the events have been processed.
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.show();
    QCoreApplication::processEvents();
    QCOMPARE(secondary->width(), secondary->sizeHint().width());
    // The primary button takes all that is left: with a secondary button 100 wide it gets 460 - 8
    // - 100 = 352.
    QCOMPARE(primary->width(), 460 - 8 - secondary->width());
    QVERIFY(primary->height() >= 30);
}

void OnboardingModelTest::pressedButtonIsDrawnAtThreeQuarters() {
    // A strong colour behind the button, so that whatever shows through a pressed button can be
    // measured.
    const QColor behind(Qt::red);
    OnboardingButton button(QStringLiteral("Go"), true);
    button.resize(200, 30);
    const auto drawn = [&](bool down) {
        button.setDown(down);
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(behind);
        // DrawChildren alone leaves out DrawWindowBackground; with that flag the widget's
        // background could cover the red the blend is measured against.
        button.render(&image, {}, {}, QWidget::DrawChildren);
        return image.pixelColor(6, 15); // inside the fill, clear of the text and the corners
    };
    const QColor fill = button.fillColor();
    QCOMPARE(drawn(false), fill);
    const QColor pressed = drawn(true);
    // Expected channel of a fill at three quarters opacity: a fill of 20 over a red of 255 gives
    // 15 + 63.75, rounded to 79.
    const auto blend = [](int top, int bottom) { return qRound(0.75 * top + 0.25 * bottom); };
    // One step of tolerance for each channel, since painting may round differently from qRound().
    QVERIFY(std::abs(pressed.red() - blend(fill.red(), behind.red())) <= 1);
    QVERIFY(std::abs(pressed.green() - blend(fill.green(), behind.green())) <= 1);
    QVERIFY(std::abs(pressed.blue() - blend(fill.blue(), behind.blue())) <= 1);
}

void OnboardingModelTest::boldMarkupEscapesBeforeBolding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("markup");
    // The name column stays empty in the rows whose text has no %1 to fill.
    QTest::newRow("bold run") << "allow **Full Disk Access**. Without it" << ""
                              << "allow <b>Full Disk Access</b>. Without it";
    QTest::newRow("two runs") << "If **%1** isn't there, click **+**" << "Velorin"
                              << "If <b>Velorin</b> isn't there, click <b>+</b>";
    // The ** inside the name must come out as plain text and its tags escaped, so a name can
    // neither end the bold run around it nor add markup.
    QTest::newRow("name with markup") << "Turn on **%1**" << "<i>A&B**C</i>"
                                      << "Turn on <b>&lt;i&gt;A&amp;B**C&lt;/i&gt;</b>";
    QTest::newRow("text with markup") << "a <b>x</b> & **y**" << "" << "a &lt;b&gt;x&lt;/b&gt; &amp; <b>y</b>";
    // A marker without a partner opens nothing and stays in the text as it is.
    QTest::newRow("unpaired marker") << "one ** left" << "" << "one ** left";
    QTest::newRow("plain") << "Come back here." << "" << "Come back here.";
}

void OnboardingModelTest::boldMarkupEscapesBeforeBolding() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, markup);
    QCOMPARE(OnboardingText::boldMarkup(text, name), markup);
}
