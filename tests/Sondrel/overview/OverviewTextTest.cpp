/*
 * Checks the small text helpers behind the overview: the age of a scan, a counted noun and the
 * platform's wording. They are plain calls from a value to a text, so no widget is built. The
 * grouped digits depend on the locale set in initTestCase.
 */
#include "Sondrel/overview/OverviewTextTest.h"

#include <cmath>
#include <limits>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/model/base/AgoText.h"
#include "Sondrel/model/base/CountText.h"

using namespace Sondrel;

void OverviewTextTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void OverviewTextTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

// Units are cut off, not rounded: 3,599 s is 59 full minutes and 172,799 s is one full day. A
// negative age and NaN read "just now".
void OverviewTextTest::agoTextCountsWholeUnits() {
    struct Case {
        double seconds;
        const char* expected;
    };
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases{
        {0, "just now"},
        {59, "just now"},
        {59.9, "just now"},
        {-10, "just now"},
        {60, "1 min ago"},
        {3'599, "59 min ago"},
        {3'600, "1 hr ago"},
        {86'399, "23 hr ago"},
        {86'400, "1 day ago"},
        {172'799, "1 day ago"},
        {172'800, "2 days ago"},
        {2'592'000, "30 days ago"},
        {std::nan(""), "just now"},
        {-infinity, "just now"},
        // Clamped to 2^63 - 1 seconds.
        {infinity, "106,751,991,167,300 days ago"},
        {1e300, "106,751,991,167,300 days ago"},
        {9223372036854775808.0, "106,751,991,167,300 days ago"},
    };
    for (const Case& c : cases)
        QCOMPARE(agoText(c.seconds), QString(c.expected));
}

// One takes the singular; zero takes the plural.
void OverviewTextTest::countTextGroupsDigits() {
    QCOMPARE(countText(0, "file", "files"), QString("0 files"));
    QCOMPARE(countText(1, "file", "files"), QString("1 file"));
    QCOMPARE(countText(2'500, "file", "files"), QString("2,500 files"));
}

void OverviewTextTest::linuxWordingNamesNoOtherSystem() {
    const PlatformWording words = PlatformWording::linux();
    const QStringList texts{words.fileManager, words.fileManagerTitle, words.thisComputer, words.system,
                            words.settings,    words.terminal,         words.purgeableSentence};
    for (const QString& text : texts) {
        QVERIFY2(!text.contains("Finder") && !text.contains("Mac") && !text.contains("macOS"), qPrintable(text));
        // An empty text would pass the check above, so it is ruled out here.
        QVERIFY(!text.isEmpty());
    }
    // The sentence starts with a space because it is joined straight onto an amount.
    QCOMPARE(PlatformWording::macOS().purgeableSentence,
             QString(" of that is purgeable: macOS frees it when space runs low"));
}
