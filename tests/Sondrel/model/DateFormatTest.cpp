#include "Sondrel/model/DateFormatTest.h"

#include <limits>

#include <QLocale>
#include <QtTest>

#include "Sondrel/model/DateFormat.h"

using Sondrel::formatDateTime;

namespace {

// Sets the time zone for one test and restores it.
struct TimeZoneScope {
    QByteArray before = qgetenv("TZ");
    bool had = qEnvironmentVariableIsSet("TZ");
    explicit TimeZoneScope(const char* zone) { qputenv("TZ", zone); }
    ~TimeZoneScope() {
        if (had) qputenv("TZ", before);
        else qunsetenv("TZ");
    }
};

// Sets the default locale for one test and restores it.
struct LocaleScope {
    QLocale before;
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(before); }
};

} // namespace

void DateFormatTest::abbreviatedDateWithAndWithoutTime() {
    const TimeZoneScope utc("UTC");
    const int64_t moment = 1'792'999'999; // 2026-10-26 07:33:19 UTC, a Monday
    {
        LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(formatDateTime(moment, false), QString("Oct 26, 2026"));
        QVERIFY(formatDateTime(moment, true).startsWith("Oct 26, 2026, 7:33"));
    }
    {
        LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(formatDateTime(moment, false), QString("26 Oct 2026"));
        QCOMPARE(formatDateTime(moment, true), QString("26 Oct 2026, 07:33"));
    }
    {
        LocaleScope scope(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(formatDateTime(moment, false).left(7), QString("26. Okt"));
    }
    // Before 1970.
    LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(formatDateTime(-86400, false), QString("31 Dec 1969"));
}

void DateFormatTest::momentsOutOfRangeAreADash() {
    for (const int64_t moment : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()})
        QCOMPARE(formatDateTime(moment, true), QString("—"));
}
