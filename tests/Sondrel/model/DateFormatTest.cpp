/*
 * Checks how a moment in seconds since 1970 becomes a date, with or without the time of day, in
 * several locales, and how weekday and seconds are cut out of format strings. The results depend
 * on TZ and on Qt's default locale, both shared by the whole process. Scope objects therefore set
 * them and put them back when their block ends, even when a failing check returns early.
 */
#include "Sondrel/model/DateFormatTest.h"

#include <limits>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/model/base/DateFormat.h"

using Sondrel::formatDateTime;

namespace {

// Sets the time zone for one test and restores it.
struct TimeZoneScope {
    // Member initialisers run before the constructor body, so this reads the old value before
    // qputenv replaces it.
    QByteArray before = qgetenv("TZ");
    // qgetenv gives an empty array both for an unset and for an empty variable; this tells them
    // apart when restoring.
    bool had = qEnvironmentVariableIsSet("TZ");
    explicit TimeZoneScope(const char* zone) { qputenv("TZ", zone); }
    ~TimeZoneScope() {
        if (had) qputenv("TZ", before);
        else qunsetenv("TZ");
    }
};

// Sets the default locale for one test and restores it.
struct LocaleScope {
    // A default-constructed QLocale is the current default, so this holds the old one before the
    // body sets another.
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
        // Only the start is compared, which leaves open the kind of space before AM, as that
        // differs between versions of the locale data.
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
    {
        // The C locale's short time has seconds ("HH:mm:ss"); panels and tooltips leave them out.
        LocaleScope scope(QLocale::c());
        QCOMPARE(formatDateTime(moment, true), QString("26 Oct 2026, 07:33"));
    }
    // Before 1970.
    LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // One day before the epoch: a negative moment is an ordinary date, not a missing one.
    QCOMPARE(formatDateTime(-86400, false), QString("31 Dec 1969"));
}

void DateFormatTest::weekdaysAndSecondsComeOutOfFormats() {
    // A null date or time means that the format is not put through that function.
    struct Case {
        const char* format;
        const char* date;
        const char* time;
    };
    // The weekday goes with the separator beside it; a literal letter, quoted text and other fields stay.
    const std::vector<Case> cases{
        {"dddd, d MMMM yyyy", "d MMMM yyyy", nullptr},
        {"dddd, MMMM d, yyyy", "MMMM d, yyyy", nullptr},
        {"dddd, d. MMMM yyyy", "d. MMMM yyyy", nullptr},
        {"dddd d 'de' MMMM 'de' yyyy", "d 'de' MMMM 'de' yyyy", nullptr},
        {"yyyy\u5e74M\u6708d\u65e5dddd", "yyyy\u5e74M\u6708d\u65e5", nullptr},
        {"yyyy. MMMM d., dddd", "yyyy. MMMM d.", nullptr},
        {"ddd d MMM", "d MMM", nullptr},
        {"d MMMM yyyy", "d MMMM yyyy", nullptr},
        {"HH:mm:ss", nullptr, "HH:mm"},
        {"h:mm:ss AP", nullptr, "h:mm AP"},
        {"HH.mm.ss.zzz", nullptr, "HH.mm"},
        {"HH:mm", nullptr, "HH:mm"},
        {"'s' HH:mm", nullptr, "'s' HH:mm"},
    };
    // Seconds and milliseconds go with the separator before them: HH.mm.ss.zzz becomes HH.mm,
    // while h:mm:ss AP keeps its AP.
    for (const Case& c : cases) {
        const QString format = QString::fromUtf8(c.format);
        if (c.date) QCOMPARE(Sondrel::withoutWeekday(format), QString::fromUtf8(c.date));
        if (c.time) QCOMPARE(Sondrel::withoutSeconds(format), QString::fromUtf8(c.time));
    }
    QCOMPARE(Sondrel::longDateFormat(QLocale::c()), QString("d MMMM yyyy"));
    QCOMPARE(Sondrel::shortTimeFormat(QLocale::c()), QString("HH:mm"));
}

// QDateTime counts in 64-bit milliseconds, so these extremes in seconds are about a thousand times
// too large for it.
void DateFormatTest::momentsOutOfRangeAreADash() {
    for (const int64_t moment : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()})
        QCOMPARE(formatDateTime(moment, true), QString("—"));
}
